// The greeting program's entry: no arguments besides --help and --version (read with
// getopt_long, as the main program reads its own), a terminal on standard input and output, then
// GREETING on the real machine; after the greeting it always ends with 0.
#include <getopt.h>
#include <unistd.h>

#include <string>

#include "forms/form_service.hpp"
#include "greeting/greeting.hpp"
#include "platform/out_of_memory.hpp"
#include "platform/shell_run.hpp"
#include "platform/terminal/terminal_machine.hpp"
#include "values/national.hpp"

namespace {

// Command-line handling comes first and ends the run early for help, version or a usage error, so
// none of these needs a terminal. Otherwise main checks both standard streams, builds the terminal
// machine, and loads the national settings through it. The form service is then built on that
// machine and those settings, and the greeting runs on the service.
constexpr char kHelp[] =
    "Usage: BRINDOX2.EXE\n"
    "       BRINDOX2.EXE --help | --version\n"
    "\n"
    "The greeting program of agendor9, which starts it when a note of the day holds\n"
    "the word \"cumple\". It wishes a happy birthday on an 80 x 25 terminal, lists\n"
    "the notes of today that hold the word from AGENDO.FIL in the current directory\n"
    "(only read), plays the birthday song and ends on any key or after about 15\n"
    "seconds.\n"
    "\n"
    "      --help     show this text and end\n"
    "      --version  show the version and the licence and end\n";

constexpr char kVersion[] = "BRINDOX2.EXE (agendor9) " AGENDOR9_VERSION
                            "\n"
                            "Copyright (C) 2026 the agendor9 authors.\n"
                            "License MIT: <https://opensource.org/license/mit>.\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";

// Numbering starts at 256, above any character code, so neither value can be mistaken for the '?'
// that getopt_long returns on an error.
enum : int { kHelpOption = 256, kVersionOption };
// getopt_long finds the end of the table by the all-zero last entry, so new options go before it.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

// Exit code 0, or 1 when standard output fails.
int print(const char* text) {
  if (std::string failure = platform::write_standard_output(text); !failure.empty()) {
    platform::write_standard_error("BRINDOX2.EXE: cannot write to standard output: " + failure +
                                   "\n");
    return 1;
  }
  return 0;
}

// Returns 2, which keeps a wrong command line apart from the 1 of a failed output or a missing
// terminal.
int bad_usage(const std::string& problem) {
  platform::write_standard_error("BRINDOX2.EXE: " + problem +
                                 "\nTry 'BRINDOX2.EXE --help' for more information.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::end_cleanly_when_memory_runs_out("BRINDOX2.EXE: out of memory\n", 1);
  // Silences getopt_long's own message, leaving bad_usage to write the only one.
  opterr = 0;
  // One call is enough because at most one option is accepted; without options it returns -1 and
  // optind stays at the first operand.
  const int code = getopt_long(argc, argv, "+", kLongOptions, nullptr);
  if (code == '?') return bad_usage("unknown option '" + std::string(argv[optind - 1]) + "'");
  // Tested before the options are acted on: "--help --version" leaves optind at 2 with argc 3, so
  // it is refused with 2 and no help is printed.
  if (optind < argc) return bad_usage("unexpected argument '" + std::string(argv[optind]) + "'");
  if (code == kHelpOption) return print(kHelp);
  if (code == kVersionOption) return print(kVersion);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    platform::write_standard_error(
        "BRINDOX2.EXE: needs a terminal on standard input and standard output\n");
    return 1;
  }
  // Declared before the form service, so it is destroyed after it.
  platform::terminal::TerminalMachine machine;
  const values::NationalSettings settings = values::load_national_settings(machine.machine());
  forms::FormOptions options;
  options.version_text = "BRINDOX2.EXE " AGENDOR9_VERSION;
  forms::FormService forms(machine.machine(), settings, options);
  greeting::GREETING(forms);
  return 0;
}
