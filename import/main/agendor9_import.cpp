// The companion program of agendor9 --import: the command line read again, the inputs read
// from where the user started it, then the notes' directory entered and the import run.
#include <cstddef>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/notes_update.hpp"
#include "app/working_directory.hpp"
#include "import/import_notes.hpp"
#include "platform/file_system.hpp"
#include "platform/shell_run.hpp"
#include "platform/terminal/system_clock.hpp"
#include "values/dates.hpp"
#include "values/national.hpp"

namespace {

// No calendar or address book of a person comes near it; a device without end stops there.
constexpr std::size_t kLargestInput = std::size_t{256} << 20;

// The inputs by their names, standard input as "(standard input)"; false after the message
// when one cannot be read.
bool read_inputs(const std::vector<std::string>& files, std::vector<importer::Input>& inputs) {
  for (const std::string& file : files) {
    importer::Input input{file == "-" ? "(standard input)" : file, {}};
    if (std::string failure = platform::read_whole_input(file, input.bytes, kLargestInput);
        !failure.empty()) {
      platform::write_standard_error("agendor9: cannot read " + input.name + ": " + failure +
                                     "; nothing imported\n");
      return false;
    }
    inputs.push_back(std::move(input));
  }
  return true;
}

int finish(const app::ShellOutcome& outcome) {
  if (std::string failure = platform::write_standard_output(outcome.out); !failure.empty()) {
    platform::write_standard_error(outcome.err);
    platform::write_standard_error("agendor9: cannot write to standard output: " + failure + "\n");
    return outcome.code == importer::kExitTaken ? importer::kExitPartly : outcome.code;
  }
  platform::write_standard_error(outcome.err);
  return outcome.code;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine line = app::parse_command_line(argc, argv);
  if (line.mode != app::Mode::kImport) {
    platform::write_standard_error(app::usage_error_text(
        line.mode == app::Mode::kBadUsage ? line.problem
                                          : "agendor9-import runs only agendor9 --import"));
    return importer::kExitNothing;
  }
  std::vector<importer::Input> inputs;
  if (!read_inputs(line.files, inputs)) return importer::kExitNothing;
  if (std::string failure = app::enter_working_directory(line); !failure.empty()) {
    platform::write_standard_error(failure);
    return importer::kExitNothing;
  }
  platform::terminal::LocalDate date;
  const std::int32_t today = values::TODAY(date);
  const values::NationalSettings settings =
      values::load_national_settings(platform::system_files(), platform::system_environment());
  app::NotesUpdate update(platform::system_files(), today,
                          line.dry_run ? app::UpdateUse::kPreview : app::UpdateUse::kChange);
  if (!update.trouble().empty()) {
    platform::write_standard_error(update.trouble());
    return importer::kExitNothing;
  }
  platform::write_standard_error(update.unlocked());
  return finish(importer::import_notes(update, inputs, today, settings, line.dry_run));
}
