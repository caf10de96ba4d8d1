// The program's command line: its options, the messages and exit codes of a bad one, a failing
// standard output, the directory given with -C, and the start outside a terminal.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>

#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

constexpr char kTryHelp[] = "Try 'agendor9 --help' for more information.\n";

TEST(CommandLine, OptionsAndBadArguments) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* out_start;
    std::string err;
  };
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
      {{}, 1, "", "agendor9: needs a terminal on standard input and standard output\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments)
      shown += argument + " ";
    SCOPED_TRACE(c.arguments.empty() ? "(no arguments, no terminal)" : shown);
    ShellRun run = run_from_shell({.arguments = c.arguments});
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out.substr(0, std::string(c.out_start).size()), c.out_start);
    if (*c.out_start == '\0') {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CommandLine, HelpFitsSeventyNineColumnsAndListsEveryOption) {
  ShellRun run = run_from_shell({.arguments = {"--help"}});
  ASSERT_EQ(run.code, 0);
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 79u) << line;
  for (const char* option :
       {"-C,", "--directory=DIR", "--today", "--next=DAYS", "--export-ical", "--help", "--version"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// A reader that has gone away (here a pipe closed before the program writes) is an error.
TEST(CommandLine, FailingStandardOutputEndsWithOneAndSaysSo) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ShellRun run = run_from_shell({.arguments = {option}, .output_closed = true});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "agendor9: cannot write to standard output: Broken pipe\n");
  }
}

// -C runs the screens as if started in the directory: the data file is made there, and the
// directory the program was started in is left alone.
TEST(CommandLine, DirectoryOptionRunsTheScreensThere) {
  TestDirectory started;
  for (bool long_form : {false, true}) {
    SCOPED_TRACE(long_form ? "--directory=" : "-C");
    TestDirectory given;
    Launch launch = program_in(started);
    if (long_form) {
      launch.command.push_back("--directory=" + given.path());
    } else {
      launch.command.insert(launch.command.end(), {"-C", given.path()});
    }
    PtyTerminal terminal(launch);
    ASSERT_TRUE(shows(terminal, "Hoy es")) << terminal.screen_text();
    terminal.type(keys::kShiftEsc);
    EXPECT_TRUE(WIFEXITED(terminal.wait_exit(kStartMs)));
    EXPECT_EQ(given.names(), std::vector<std::string>{"AGENDO.FIL"});
    EXPECT_EQ(started.names(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace e2e
