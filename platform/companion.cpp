// Starting a companion by its full path in a fixed list of directories: never along PATH and
// never from the current directory, where a file of the same name in a notes directory must not
// be run in the program's stead.
#include "platform/companion.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_texts.hpp"

namespace platform {

std::string become_companion(const std::vector<std::string>& directories, std::string_view name,
                             char* const argv[]) {
  int error_number = ENOENT;
  for (const std::string& directory : directories) {
    const std::string path = directory + "/" + std::string(name);
    std::vector<char*> arguments{const_cast<char*>(path.c_str())};
    for (char* const* argument = argv + 1; *argument != nullptr; ++argument)
      arguments.push_back(*argument);
    arguments.push_back(nullptr);
    ::execv(path.c_str(), arguments.data());
    error_number = errno;
  }
  return system_error_text(error_number);
}

}  // namespace platform
