// The built program run as a shell, cron or a login script runs it: no terminal at all (a new
// session, standard input an empty pipe), standard output and error read in full, the date set
// with faketime when the test gives one. The environment is the test's, less what would lead
// the program to the user's own notes, desktop or home.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct ShellCommand {
  std::vector<std::string> arguments = {};  // after the program's name
  std::string directory = ".";              // the working directory
  std::string date = {};                    // "2026-12-30" runs under faketime at 10:00 UTC
  bool output_closed = false;               // standard output a pipe whose reader has gone
  std::string program = AGENDOR9_BINARY;    // the built program, or another one (BRINDOX2.EXE)
  // Set for the run ("NAME=value") or, given without a value ("NAME"), left out.
  std::vector<std::string> environment = {};
};

struct ShellRun {
  int code = -1;  // the exit code, -1 when the program did not exit
  std::string out;
  std::string err;
};

ShellRun run_from_shell(const ShellCommand& command);

}  // namespace e2e
