// The program entry: the command line, the directory it runs in, then either a mode that needs
// no terminal or the check that it runs in one and the program on the real machine of the
// terminal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/run.hpp"
#include "app/shell_modes.hpp"
#include "app/working_directory.hpp"
#include "platform/companion.hpp"
#include "platform/file_system.hpp"
#include "platform/out_of_memory.hpp"
#include "platform/process_end.hpp"
#include "platform/search_path.hpp"
#include "platform/shell_run.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_machine.hpp"
#include "run_application.hpp"

namespace {

// Writes the text of a mode that ends at once; exit code 0, or the failure's code when standard
// output fails.
int print(const std::string& text, int failure_code = 1) {
  if (std::string failure = platform::write_standard_output(text); !failure.empty()) {
    platform::write_standard_error(app::output_failure_text(failure));
    return failure_code;
  }
  return 0;
}

// The standard streams of the process, for the modes without terminal.
app::ShellStreams standard_streams() {
  return {.out = platform::write_standard_output, .err = platform::write_standard_error};
}

// Where the greeting program is looked for after PATH: the installation's directory for the
// program's helpers; a program run from its build tree also finds the one built beside it.
std::vector<std::string> greeting_directories(bool from_build_tree) {
  std::vector<std::string> directories{AGENDOR9_LIBEXEC_DIR};
  if (from_build_tree) directories.emplace_back(AGENDOR9_BUILD_DIR);
  return directories;
}

// Where the help file is looked for after PATH: the installation's data directory; a program run
// from its build tree also finds the one of its source tree, last.
std::vector<std::string> help_directories(bool from_build_tree) {
  std::vector<std::string> directories{AGENDOR9_DATA_DIR};
  if (from_build_tree) directories.emplace_back(AGENDOR9_SOURCE_DIR "/data");
  return directories;
}

// Where the companions are: the installation's directory for the program's helpers; a program
// run from its build tree starts the ones built beside it, and only those, so that a test of the
// tree never runs an installed companion of another version.
std::vector<std::string> companion_directories() {
  if (platform::program_runs_from(AGENDOR9_BUILD_DIR)) return {AGENDOR9_BUILD_DIR};
  return {AGENDOR9_LIBEXEC_DIR};
}

// Hands the mode to its companion; returns only when that could not be started.
int run_companion(std::string_view name, char* const argv[]) {
  const std::string failure = platform::become_companion(companion_directories(), name, argv);
  platform::write_standard_error("agendor9: cannot start " + std::string(name) + ": " + failure +
                                 "\n");
  return 2;
}

int run_screens() {
  platform::end_cleanly_when_memory_runs_out(
      "agendor9: out of memory: the program ends without saving\n", 1);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    platform::write_standard_error(
        "agendor9: needs a terminal on standard input and standard output\n");
    return 1;
  }
  const store::RunLock lock = app::lock_notes(platform::system_files());
  if (!lock.busy.empty()) {
    platform::write_standard_error(lock.busy);
    return 1;
  }
  const bool from_build_tree = platform::program_runs_from(AGENDOR9_BUILD_DIR);
  platform::terminal::TerminalMachine machine(greeting_directories(from_build_tree));
  forms::FormOptions options;
  options.version_text = "agendor9 " AGENDOR9_VERSION;
  options.help_directories = help_directories(from_build_tree);
  return run_application(machine.machine(), options, lock.unlocked);
}

}  // namespace

int main(int argc, char** argv) {
  platform::end_cleanly_when_memory_runs_out("agendor9: out of memory\n", app::kExitTrouble);
  const app::CommandLine line = app::parse_command_line(argc, argv);
  if (line.mode == app::Mode::kBadUsage) {
    platform::write_standard_error(app::usage_error_text(line.problem));
    return 2;
  }
  // Before the directories of -C: the texts need none of them.
  if (line.mode == app::Mode::kHelp) return print(app::help_text());
  if (line.mode == app::Mode::kVersion) return print(app::version_text(AGENDOR9_VERSION));
  if (const std::string_view companion = app::companion_of(line.mode); !companion.empty())
    return run_companion(companion, argv);
  if (std::string failure = app::enter_working_directory(line); !failure.empty()) {
    platform::write_standard_error(failure);
    return 2;
  }
  switch (line.mode) {
    case app::Mode::kPrintNotes: {
      platform::terminal::LocalDate date;
      platform::end_process(
          app::print_notes(platform::system_files(), date, line.days, standard_streams()));
    }
    case app::Mode::kExportNotes: {
      platform::terminal::LocalDate date;
      platform::end_process(app::export_notes(platform::system_files(), date, platform::utc_now(),
                                              AGENDOR9_VERSION, line.alarms, standard_streams()));
    }
    default:
      // The screens are closed and the terminal given back: nothing of the program is left to
      // tear down.
      platform::end_process(run_screens());
  }
}
