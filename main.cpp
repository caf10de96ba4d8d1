// The program entry: the command line (none, besides --help and --version), the check that it
// runs in a terminal, then the program on the real machine of the terminal.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "platform/search_path.hpp"
#include "platform/terminal/terminal_machine.hpp"
#ifdef AGENDOR9_SAVE_PAUSES
#include <cstdlib>

#include "platform/save_pauses/pausing_files.hpp"
#endif

namespace {

constexpr char kHelp[] =
    "Usage: agendor9\n"
    "\n"
    "A reminder for anniversaries, birthdays and appointments, with Spanish screens, for an\n"
    "80 x 25 UTF-8 terminal. It keeps its notes in AGENDO.FIL in the current directory (the\n"
    "previous file as AGENDO.BAK) and announces the notes of the day when it starts.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "See agendor9(1) for the keys.\n";
constexpr char kUsage[] = "usage: agendor9 [--help | --version]\n";

// Where the greeting program is looked for after PATH: the installation's directory for the
// program's helpers; a program run from its build tree also finds the one built beside it.
std::vector<std::string> greeting_directories() {
  std::vector<std::string> directories{AGENDOR9_LIBEXEC_DIR};
  if (platform::program_runs_from(AGENDOR9_BUILD_DIR)) directories.emplace_back(AGENDOR9_BUILD_DIR);
  return directories;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("agendor9 %s\n", AGENDOR9_VERSION);
    return 0;
  }
  if (argc > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("agendor9: needs a terminal on standard input and standard output\n", stderr);
    return 1;
  }
  platform::terminal::TerminalMachine machine(greeting_directories());
  forms::FormOptions options;
  options.version_text = "agendor9 " AGENDOR9_VERSION;
  options.help_directory = AGENDOR9_DATA_DIR;
#ifdef AGENDOR9_SAVE_PAUSES
  // The tests' build: with AGENDOR9_SAVE_PAUSE_MARKER set, every step that changes a file waits
  // for the test (see platform/save_pauses/).
  if (const char* marker = std::getenv("AGENDOR9_SAVE_PAUSE_MARKER")) {
    platform::Machine& real = machine.machine();
    platform::save_pauses::PausingFiles files(real.files, marker);
    platform::Machine paused{real.display,     real.keyboard, real.timer,    real.speaker,
                             real.date,        real.memory,   real.commands, files,
                             real.environment, real.process};
    return app::run(paused, options);
  }
#endif
  return app::run(machine.machine(), options);
}
