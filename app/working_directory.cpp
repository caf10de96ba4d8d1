// Entering the working directory of a run, the same for the screens and every mode without a
// terminal, so that a timer started in the home directory finds the same notes as the user.
#include "app/working_directory.hpp"

#include "platform/shell_run.hpp"

namespace app {
namespace {

std::string enter(const std::string& directory, const char* named_by) {
  if (std::string failure = platform::change_directory(directory); !failure.empty())
    return std::string("agendor9: cannot change to directory '") + directory + "'" + named_by +
           ": " + failure + "\n";
  return {};
}

}  // namespace

std::string enter_working_directory(const CommandLine& line) {
  for (const std::string& directory : line.directories)
    if (std::string failure = enter(directory, ""); !failure.empty()) return failure;
  if (!line.directories.empty()) return {};
  const std::string named = platform::environment_value(kNotesDirectoryVariable);
  if (named.empty()) return {};
  return enter(named, " (named by AGENDOR9_DIR)");
}

}  // namespace app
