// The program's command line: which mode it runs in and where, read with getopt_long, and the
// texts of --help, --version and a bad command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class Mode {
  kScreens,  // no option: the screens in the terminal
  kHelp,
  kVersion,
  kPrintNotes,   // --today, --next: the notes of the coming days on standard output
  kExportNotes,  // --export-ical: every note as an iCalendar file on standard output
  kNotify,       // --notify: the coming notes as desktop notifications
  kImport,       // --import FILE...: the notes of other calendars and address books added
  kSync,         // --sync VDIR: the notes and a vdir's events made to agree, both ways
  kBadUsage,     // the command line cannot be run; problem says why
};

struct CommandLine {
  Mode mode = Mode::kScreens;
  // For kPrintNotes and kNotify: the days after today whose notes are printed or notified too
  // (0 for --today, and for --notify without --days).
  int days = 0;
  // For kNotify (--again): every note of the days is notified, also one notified before.
  bool again = false;
  // For kExportNotes: each event carries its display alarm (none with --no-alarms).
  bool alarms = true;
  // For kImport: the files in their order ("-" for standard input).
  std::vector<std::string> files;
  // For kImport and kSync: only what would change is told (--dry-run).
  bool dry_run = false;
  // For kSync: the vdir, as given.
  std::string vdir;
  // The directories of -C / --directory in their order; each is entered from the one before.
  std::vector<std::string> directories;
  // For kBadUsage: what is wrong, naming the argument.
  std::string problem;
};

CommandLine parse_command_line(int argc, char* const argv[]);

// The companion program that runs the mode (see platform/companion.hpp), started with the same
// command line, which it reads again with parse_command_line; empty when this program runs it.
std::string_view companion_of(Mode mode);

// The text of --help: every option, in lines of at most 79 columns.
std::string help_text();
// The text of --version: the version, the copyright and the licence.
std::string version_text(std::string_view version);
// The message for a bad command line: the problem and where help is.
std::string usage_error_text(std::string_view problem);

}  // namespace app
