// The command line through getopt_long, with getopt's own messages off so that every problem
// is told in the same words: the argument named, and the way to the help.
#include "app/command_line.hpp"

#include <getopt.h>

#include <cstring>
#include <utility>

namespace app {
namespace {

// getopt_long's codes of the long options without a short form.
enum : int { kHelpOption = 256, kVersionOption };

constexpr char kShortOptions[] = "+:C:";
constexpr option kLongOptions[] = {
    {"directory", required_argument, nullptr, 'C'},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

constexpr char kHelp[] =
    "Usage: agendor9 [-C DIR]\n"
    "       agendor9 --help | --version\n"
    "\n"
    "A reminder for anniversaries, birthdays and appointments, with Spanish screens,\n"
    "for an 80 x 25 UTF-8 terminal. It keeps its notes in AGENDO.FIL in the current\n"
    "directory (the previous file as AGENDO.BAK) and announces the notes of the day\n"
    "when it starts.\n"
    "\n"
    "  -C, --directory=DIR  run as if started in DIR (its AGENDO.FIL, OPTIONS.CTL,\n"
    "                       help file and greeting program)\n"
    "      --help           show this text and end\n"
    "      --version        show the version and the licence and end\n"
    "\n"
    "See agendor9(1) for the keys.\n";

// The name of the option in the argument, without a value given with "=".
std::string option_name(const char* argument) {
  const char* equals = std::strchr(argument, '=');
  return equals == nullptr ? std::string(argument) : std::string(argument, equals);
}

// What is wrong with the argument that getopt_long refused ('?') or found without its value
// (':'). optind has moved past it, except inside a group of short options.
std::string refusal(int code, char* const argv[]) {
  const char* argument = argv[optind - 1];
  if (code == ':') return "option '" + std::string(argument) + "' needs a value";
  // A short option that is not known is its character; getopt_long tells no character for a
  // long one, or the code of the option when it was given a value that it takes none of.
  const bool is_long = optopt == 0 || optopt >= kHelpOption;
  const std::string name = is_long ? option_name(argument) : std::string("-") + char(optopt);
  if (optopt >= kHelpOption) return "option '" + name + "' takes no value";
  return "unknown option '" + name + "'";
}

CommandLine bad_usage(std::string problem) {
  CommandLine line;
  line.mode = Mode::kBadUsage;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

CommandLine parse_command_line(int argc, char* const argv[]) {
  CommandLine line;
  std::string mode_option;
  opterr = 0;
  optind = 0;  // a fresh scan, also when a test parses more than one command line
  int index = 0;
  for (int code; (code = getopt_long(argc, argv, kShortOptions, kLongOptions, &index)) != -1;) {
    if (code == '?' || code == ':') return bad_usage(refusal(code, argv));
    if (code == 'C') {
      line.directories.emplace_back(optarg);
      continue;
    }
    const std::string given = std::string("--") + kLongOptions[index].name;
    if (!mode_option.empty())
      return bad_usage("options '" + mode_option + "' and '" + given + "' do not go together");
    mode_option = given;
    line.mode = code == kHelpOption ? Mode::kHelp : Mode::kVersion;
  }
  if (optind < argc) return bad_usage(std::string("unexpected argument '") + argv[optind] + "'");
  return line;
}

std::string help_text() {
  return kHelp;
}

std::string version_text(std::string_view version) {
  std::string text = "agendor9 ";
  text += version;
  text +=
      "\n"
      "Copyright (C) 2026 the agendor9 authors.\n"
      "License MIT: <https://opensource.org/license/mit>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

std::string usage_error_text(std::string_view problem) {
  std::string text = "agendor9: ";
  text += problem;
  text += "\nTry 'agendor9 --help' for more information.\n";
  return text;
}

}  // namespace app
