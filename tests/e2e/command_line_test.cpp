// The program's command line: its options, the messages and exit codes of a bad one, a failing
// standard output, the directory given with -C, and the start outside a terminal.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>

#include "tests/e2e/fake_date.hpp"
#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

// Runs the program as a child process and holds its exit code, standard output and standard error
// against the expected ones. The tests that need no screen go through run_from_shell, two of them
// over a table whose rows are named in a trace, so that a failure tells its row. The tests of the
// screens take a Launch from program_in, open a PtyTerminal on it, look for a text, type the key
// that leaves and then examine the directories. Every test makes the directories it needs itself,
// so the tests can run in any order.
constexpr char kTryHelp[] = "Try 'agendor9 --help' for more information.\n";

// Bad usage ends with 2 and the hint of kTryHelp; a directory of -C that cannot be entered also
// ends with 2 but gets no hint, since the command line itself was well formed.
TEST(CommandLine, OptionsAndBadArguments) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    // Only the beginning of standard output is compared, so the rest of the help can change
    // without touching the table. Empty means that nothing at all may be written there.
    const char* out_start;
    // Compared whole, so a row with an empty text also asserts that the program stays silent on
    // standard error.
    std::string err;
  };
  // Some rows differ by little on purpose. "--sync" has no value and "--sync=" has an empty one,
  // and each gets its own message; "--days -1" takes "-1" as the value and refuses it by its
  // range, not as an unknown option; "--hel" is accepted as a shortened "--help". Where a row has
  // two options in conflict, the message fixes the order in which they are named.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: agendor9 ", ""},
      {{"--hel"}, 0, "Usage: agendor9 ", ""},
      {{"--version"},
       0,
       "agendor9 9.0.0\nCopyright (C) 2026 the agendor9 authors.\nLicense MIT",
       ""},
      {{"-C", ".", "--version"}, 0, "agendor9 9.0.0\n", ""},
      {{"--bogus"}, 2, "", std::string("agendor9: unknown option '--bogus'\n") + kTryHelp},
      {{"-x"}, 2, "", std::string("agendor9: unknown option '-x'\n") + kTryHelp},
      {{"--help=yes"}, 2, "", std::string("agendor9: option '--help' takes no value\n") + kTryHelp},
      {{"-C"}, 2, "", std::string("agendor9: option '-C' needs a value\n") + kTryHelp},
      {{"--directory"},
       2,
       "",
       std::string("agendor9: option '--directory' needs a value\n") + kTryHelp},
      {{"AGENDO.FIL"},
       2,
       "",
       std::string("agendor9: unexpected argument 'AGENDO.FIL'\n") + kTryHelp},
      {{"--today", "--export-ical"},
       2,
       "",
       std::string("agendor9: options '--today' and '--export-ical' do not go together\n") +
           kTryHelp},
      {{"--next"}, 2, "", std::string("agendor9: option '--next' needs a value\n") + kTryHelp},
      {{"--next=1", "--next", "2"},
       2,
       "",
       std::string("agendor9: option '--next' is given twice\n") + kTryHelp},
      {{"--days", "1"},
       2,
       "",
       std::string("agendor9: option '--days' goes only with '--notify'\n") + kTryHelp},
      {{"--again", "--today"},
       2,
       "",
       std::string("agendor9: option '--again' goes only with '--notify'\n") + kTryHelp},
      {{"--no-alarms", "--notify"},
       2,
       "",
       std::string("agendor9: option '--no-alarms' goes only with '--export-ical'\n") + kTryHelp},
      {{"--notify", "--days=367"},
       2,
       "",
       std::string("agendor9: option '--days' needs a number of days from 0 to 366, not '367'\n") +
           kTryHelp},
      {{"--notify", "--days", "-1"},
       2,
       "",
       std::string("agendor9: option '--days' needs a number of days from 0 to 366, not '-1'\n") +
           kTryHelp},
      {{"--notify", "--days=1", "--days=2"},
       2,
       "",
       std::string("agendor9: option '--days' is given twice\n") + kTryHelp},
      {{"--notify", "--export-ical"},
       2,
       "",
       std::string("agendor9: options '--notify' and '--export-ical' do not go together\n") +
           kTryHelp},
      {{"--again=yes", "--notify"},
       2,
       "",
       std::string("agendor9: option '--again' takes no value\n") + kTryHelp},
      {{"--import"},
       2,
       "",
       std::string("agendor9: option '--import' needs the files to import\n") + kTryHelp},
      {{"--dry-run"},
       2,
       "",
       std::string("agendor9: option '--dry-run' goes only with '--import' or '--sync'\n") +
           kTryHelp},
      {{"--import", "book.vcf", "--dry-run"},
       2,
       "",
       std::string("agendor9: option '--dry-run' goes before the files of '--import'\n") +
           kTryHelp},
      {{"--import", "--dry-run", "--dry-run", "book.vcf"},
       2,
       "",
       std::string("agendor9: option '--dry-run' is given twice\n") + kTryHelp},
      {{"--today", "--import", "book.vcf"},
       2,
       "",
       std::string("agendor9: options '--today' and '--import' do not go together\n") + kTryHelp},
      {{"--sync"}, 2, "", std::string("agendor9: option '--sync' needs a value\n") + kTryHelp},
      {{"--sync="},
       2,
       "",
       std::string("agendor9: option '--sync' needs the directory of a vdir\n") + kTryHelp},
      {{"--sync", "vdir", "--today"},
       2,
       "",
       std::string("agendor9: options '--sync' and '--today' do not go together\n") + kTryHelp},
      {{"--sync", "vdir", "otro"},
       2,
       "",
       std::string("agendor9: unexpected argument 'otro'\n") + kTryHelp},
      {{"-C", "no such directory", "--import", "-"},
       2,
       "",
       "agendor9: cannot change to directory 'no such directory': No such file or directory\n"},
      {{"-C", "no such directory", "--today"},
       2,
       "",
       "agendor9: cannot change to directory 'no such directory': No such file or directory\n"},
      // -h is --help; --help and --version win over everything else, as in GNU's programs
      // (--help over --version), and need no directory of -C.
      {{"-h"}, 0, "Usage: agendor9 ", ""},
      {{"--help", "--version"}, 0, "Usage: agendor9 ", ""},
      {{"--version", "-h"}, 0, "Usage: agendor9 ", ""},
      {{"--today", "--export-ical", "--help"}, 0, "Usage: agendor9 ", ""},
      {{"--next", "0", "--version"}, 0, "agendor9 9.0.0\n", ""},
      {{"--bogus", "--version", "AGENDO.FIL"}, 0, "agendor9 9.0.0\n", ""},
      {{"AGENDO.FIL", "--help"}, 0, "Usage: agendor9 ", ""},
      {{"-C", "no such directory", "--help"}, 0, "Usage: agendor9 ", ""},
      {{"--today", "--today", "--version"}, 0, "agendor9 9.0.0\n", ""},
      {{"--notify", "--days=x", "--help"}, 0, "Usage: agendor9 ", ""},
      {{"--import", "book.vcf", "--version"}, 0, "agendor9 9.0.0\n", ""},
      {{}, 1, "", "agendor9: needs a terminal on standard input and standard output\n"},
  };
  // One failing row does not stop the others, because the checks in the loop are EXPECT and not
  // ASSERT.
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments)
      shown += argument + " ";
    // The last row has no arguments and would leave an empty trace, so it gets a text of its own.
    SCOPED_TRACE(c.arguments.empty() ? "(no arguments, no terminal)" : shown);
    ShellRun run = run_from_shell({.arguments = c.arguments});
    EXPECT_EQ(run.code, c.code);
    // Compares as many characters as out_start has: for "Usage: agendor9 " the first 16. An output
    // shorter than that is returned whole by substr, so the comparison fails and nothing is
    // thrown.
    EXPECT_EQ(run.out.substr(0, std::string(c.out_start).size()), c.out_start);
    // An empty out_start would match any output in the comparison above, so for those rows the
    // whole output is compared with the empty string.
    if (*c.out_start == '\0') {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, c.err);
  }
}

// The width is counted in bytes, which equals columns as long as the help is plain ASCII; a letter
// of two bytes would count twice.
TEST(CommandLine, HelpFitsSeventyNineColumnsAndListsEveryOption) {
  ShellRun run = run_from_shell({.arguments = {"--help"}});
  // The later checks are about the help's text, so they are skipped when the program did not end
  // well.
  ASSERT_EQ(run.code, 0);
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 79u) << line;
  // The options are searched as the help spells them, with the name of their value, so renaming
  // DAYS or VDIR in the help has to be followed here.
  for (const char* option :
       {"-C,", "--directory=DIR", "--today", "--next=DAYS", "--export-ical", "--no-alarms",
        "--notify", "--days=DAYS", "--again", "--import FILE...", "--sync=VDIR", "--dry-run",
        "--help", "--version", "AGENDOR9_DIR"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// A reader that has gone away (here a pipe closed before the program writes) is an error.
TEST(CommandLine, FailingStandardOutputEndsWithOneAndSaysSo) {
  // These two options do nothing but write, so the failed write alone decides the exit code.
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    // A write to a pipe without a reader raises SIGPIPE, which by default kills the process. Code
    // 1 with the words for EPIPE therefore also shows that the program outlives the signal and
    // sees the error of the write.
    ShellRun run = run_from_shell({.arguments = {option}, .output_closed = true});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "agendor9: cannot write to standard output: Broken pipe\n");
  }
}

// -C runs the screens as if started in the directory: the data file is made there, and the
// directory the program was started in is left alone.
TEST(CommandLine, DirectoryOptionRunsTheScreensThere) {
  // Shared by both rounds and expected empty after each, while the directory given is new in every
  // round, so the file found in it was made by that round.
  TestDirectory started;
  for (bool long_form : {false, true}) {
    SCOPED_TRACE(long_form ? "--directory=" : "-C");
    TestDirectory given;
    Launch launch = program_in(started);
    // The long form is one argument with "=", the short form two arguments, so both ways of
    // passing a value are tried.
    if (long_form) {
      launch.command.push_back("--directory=" + given.path());
    } else {
      launch.command.insert(launch.command.end(), {"-C", given.path()});
    }
    PtyTerminal terminal(launch);
    // The key is typed only once the screen has shown its text; if it never does, the test ends
    // here and prints the screen.
    ASSERT_TRUE(shows(terminal, "Hoy es")) << terminal.screen_text();
    terminal.type(keys::kShiftEsc);
    // WIFEXITED tells an exit of the program's own from a death by signal; the exit code is not
    // looked at.
    EXPECT_TRUE(WIFEXITED(terminal.wait_exit(kStartMs)));
    // The whole list of names is compared, so any other file left behind fails the test too.
    EXPECT_EQ(given.names(), std::vector<std::string>{"AGENDO.FIL"});
    EXPECT_EQ(started.names(), std::vector<std::string>{});
  }
}

// AGENDOR9_DIR names the directory of every mode where no -C is given, the screens included, so
// that a timer started in the home directory finds the user's notes; -C goes before it, and
// without either the program works in the current directory.
TEST(CommandLine, NotesDirectoryFromTheEnvironment) {
  // The notes lie only in the first directory. The program is started in the second, the third
  // takes the state of --notify, and the last stays empty to be given with -C.
  TestDirectory notes, started, state, elsewhere;
  // A note of 30/12/2026 (day 82547) and five notes of 2070.
  const std::string data = notes_file(5) + "82547PDIC 30, MIEBoda de Ana\r\n";
  write_bytes(notes.file("AGENDO.FIL"), data);
  const std::string named = "AGENDOR9_DIR=" + notes.path();
  // Nothing makes a socket at this path, so connecting fails with "No such file or directory" and
  // no notification can reach the desktop of whoever runs the tests.
  const std::string no_bus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + state.file("no-bus");
  const std::string state_home = "XDG_STATE_HOME=" + state.path();
  const std::string wedding = "30/12/2026 MIE PERMANENTE Boda de Ana\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int code;
    std::string out_part;  // found in standard output
    std::string err;
  };
  // The date is the wedding's own day, so --today and --next 2 both show it and the notes of 2070
  // stay out. The rows with code 1 work in a directory without a data file; with --notify that
  // code, instead of 3, shows that the run ended before it tried the bus.
  const Case cases[] = {
      {"--today", {"--today"}, {named}, 0, wedding, ""},
      {"--next", {"--next", "2"}, {named}, 0, wedding, ""},
      {"--export-ical", {"--export-ical"}, {named}, 0, "SUMMARY:Boda de Ana\r\n", ""},
      // The note is found, so the mode reaches for the bus, which is not there.
      {"--notify",
       {"--notify"},
       {named, no_bus, state_home},
       3,
       "",
       "agendor9: cannot reach the session bus: No such file or directory; nothing was notified\n"},
      {"-C goes before it", {"-C", elsewhere.path(), "--today"}, {named}, 1, "", ""},
      {"-C for --notify",
       {"-C", elsewhere.path(), "--notify"},
       {named, no_bus, state_home},
       1,
       "",
       ""},
      {"set empty: the current directory", {"--today"}, {"AGENDOR9_DIR="}, 1, "", ""},
      {"unset: the current directory", {"--today"}, {}, 1, "", ""},
      {"a directory that is not there",
       {"--today"},
       {"AGENDOR9_DIR=" + notes.file("none")},
       2,
       "",
       "agendor9: cannot change to directory '" + notes.file("none") +
           "' (named by AGENDOR9_DIR): No such file or directory\n"},
      {"not there, for --notify",
       {"--notify"},
       {"AGENDOR9_DIR=" + notes.file("none"), no_bus, state_home},
       2,
       "",
       "agendor9: cannot change to directory '" + notes.file("none") +
           "' (named by AGENDOR9_DIR): No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShellRun run = run_from_shell({.arguments = c.arguments,
                                         .directory = started.path(),
                                         .date = "2026-12-30",
                                         .environment = c.environment});
    EXPECT_EQ(run.code, c.code);
    // An empty out_part is found in any output, so the rows that have one rest on the exit code
    // and standard error.
    EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
    // Holds also for the rows that work in the directory started in: a mode that finds no notes
    // there must not make a data file.
    EXPECT_EQ(started.names(), std::vector<std::string>{});
  }
  // The screens: the notes of the directory it names on the list, the directory started in left
  // alone.
  Launch launch = program_in(started);
  // This assignment replaces the whole environment list, so the entry for the notes' directory has
  // to be added after it.
  launch.environment = fake_date_environment("2026-12-01");
  launch.environment.push_back(named);
  PtyTerminal terminal(launch);
  ASSERT_TRUE(shows(terminal, "NOTA 1")) << terminal.screen_text();
  terminal.type(keys::kShiftEsc);
  EXPECT_TRUE(WIFEXITED(terminal.wait_exit(kStartMs)));
  EXPECT_EQ(started.names(), std::vector<std::string>{});
  // Compared byte for byte: opening the screens and leaving them must not rewrite the data file.
  EXPECT_EQ(read_bytes(notes.file("AGENDO.FIL")), data);
}

}  // namespace
}  // namespace e2e
