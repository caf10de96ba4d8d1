// The greeting program's entry: no arguments besides --help and --version, a terminal on
// standard input and output, then GREETING on the real machine; it always ends with 0.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "forms/form_service.hpp"
#include "forms/national.hpp"
#include "greeting/greeting.hpp"
#include "platform/terminal/terminal_machine.hpp"

namespace {

constexpr char kHelp[] =
    "Usage: BRINDOX2.EXE\n"
    "\n"
    "The greeting program of agendor9: agendor9 starts it when a note of the day holds the\n"
    "word \"cumple\". It wishes a happy birthday on an 80 x 25 terminal, lists the notes of\n"
    "today holding that word from AGENDO.FIL in the current directory (only read), plays the\n"
    "birthday song and ends on any key or after about 15 seconds.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n";
constexpr char kUsage[] = "usage: BRINDOX2.EXE [--help | --version]\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("BRINDOX2.EXE (agendor9) %s\n", AGENDOR9_VERSION);
    return 0;
  }
  if (argc > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("BRINDOX2.EXE: needs a terminal on standard input and standard output\n", stderr);
    return 1;
  }
  platform::terminal::TerminalMachine machine;
  const forms::NationalSettings settings = forms::load_national_settings(machine.machine());
  forms::FormOptions options;
  options.version_text = "BRINDOX2.EXE " AGENDOR9_VERSION;
  forms::FormService forms(machine.machine(), settings, options);
  greeting::GREETING(forms);
  return 0;
}
