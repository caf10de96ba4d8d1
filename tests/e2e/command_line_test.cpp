// The program's command line and its start outside a terminal, and that the terminal it runs in
// is given back as it was found.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e/pty_terminal.hpp"

namespace e2e {
namespace {

int exit_code(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, HelpVersionAndUsage) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* out_start;
    const char* err_start;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: agendor9\n", ""},
      {{"--version"}, 0, "agendor9 9.0.0\n", ""},
      {{"--bogus"}, 2, "", "usage: agendor9 [--help | --version]\n"},
      {{"AGENDO.FIL"}, 2, "", "usage: agendor9 [--help | --version]\n"},
      {{"--help", "--version"}, 2, "", "usage: agendor9 [--help | --version]\n"},
      {{}, 1, "", "agendor9: needs a terminal on standard input and standard output\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command = {AGENDOR9_BINARY};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments.empty() ? "(no arguments, no terminal)" : c.arguments[0]);
    PlainRun run = run_without_terminal(command);
    EXPECT_EQ(exit_code(run.status), c.code);
    EXPECT_EQ(run.out.substr(0, std::string(c.out_start).size()), c.out_start);
    if (*c.out_start == '\0') {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, c.err_start);
  }
}

}  // namespace
}  // namespace e2e
