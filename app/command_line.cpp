// The command line through getopt_long, with getopt's own messages off so that every problem
// is told in the same words: the argument named, and the way to the help.
#include "app/command_line.hpp"

#include <getopt.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace app {
namespace {

// getopt_long's codes of the long options without a short form.
enum : int {
  kHelpOption = 256,
  kVersionOption,
  kTodayOption,
  kNextOption,
  kExportOption,
  kNotifyOption,
  kDaysOption,
  kAgainOption,
  kNoAlarmsOption,
  kImportOption,
  kDryRunOption,
  kSyncOption,
};

// The days that --next may add to today: up to a year, a leap one too.
constexpr int kMostDays = 366;

constexpr char kShortOptions[] = "+:C:h";
constexpr option kLongOptions[] = {
    {"directory", required_argument, nullptr, 'C'},
    {"today", no_argument, nullptr, kTodayOption},
    {"next", required_argument, nullptr, kNextOption},
    {"export-ical", no_argument, nullptr, kExportOption},
    {"import", no_argument, nullptr, kImportOption},
    {"sync", required_argument, nullptr, kSyncOption},
    {"dry-run", no_argument, nullptr, kDryRunOption},
    {"no-alarms", no_argument, nullptr, kNoAlarmsOption},
    {"notify", no_argument, nullptr, kNotifyOption},
    {"days", required_argument, nullptr, kDaysOption},
    {"again", no_argument, nullptr, kAgainOption},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

constexpr char kHelp[] =
    "Usage: agendor9 [-C DIR] [--today | --next DAYS | --export-ical [--no-alarms]\n"
    "                          | --notify [--days DAYS] [--again]]\n"
    "       agendor9 [-C DIR] --import [--dry-run] FILE...\n"
    "       agendor9 [-C DIR] --sync VDIR [--dry-run]\n"
    "       agendor9 --help | --version\n"
    "\n"
    "A reminder for anniversaries, birthdays and appointments, with Spanish screens,\n"
    "for a UTF-8 terminal of 80 x 23 or more. It keeps its notes in AGENDO.FIL in\n"
    "the current directory (the previous file as AGENDO.BAK) and announces the notes\n"
    "of the day when it starts. --today, --next, --export-ical and --notify need no\n"
    "terminal and only read the file.\n"
    "\n"
    "  -C, --directory=DIR  run as if started in DIR (its AGENDO.FIL, OPTIONS.CTL,\n"
    "                       help file and greeting program); without it, in the\n"
    "                       directory that AGENDOR9_DIR names, when it is set\n"
    "      --today          print today's notes, one a line, and end\n"
    "      --next=DAYS      print the notes of today and of the next DAYS days (DAYS\n"
    "                       from 1 to 366), one a line, and end\n"
    "      --export-ical    write every note as an iCalendar file (RFC 5545) on\n"
    "                       standard output, each with an alarm at 09:00 of its day,\n"
    "                       and end\n"
    "      --no-alarms      with --export-ical: the events without their alarms\n"
    "      --notify         show today's notes as desktop notifications, each once,\n"
    "                       and end\n"
    "      --days=DAYS      with --notify: the notes of the next DAYS days too (DAYS\n"
    "                       from 0 to 366)\n"
    "      --again          with --notify: also the notes notified before\n"
    "      --import FILE... add the events of iCalendar files and the birthdays and\n"
    "                       anniversaries of vCard files (- for standard input) as\n"
    "                       notes, each note once, and end\n"
    "      --sync=VDIR      make the notes and the events of the vdir VDIR (a .ics\n"
    "                       file an event, as vdirsyncer keeps them) agree both ways\n"
    "      --dry-run        with --import or --sync: tell what would change, write\n"
    "                       nothing\n"
    "  -h, --help           show this text and end\n"
    "      --version        show the version and the licence and end\n"
    "\n"
    "Exit status of --today, --next and --notify: 0 when a note was printed or\n"
    "notified, 1 when there was none, 2 for a bad command line, a data file that\n"
    "cannot be read or a failing standard output; 3 when --notify finds no desktop\n"
    "notification service. Of\n"
    "--import: 0 when everything was taken, 1 when some items were refused or\n"
    "skipped, 2 when nothing was written (a bad command line, an unreadable file,\n"
    "notes that cannot be saved). Of --sync: 0 when all agree, 1 when an event was\n"
    "left alone or a conflict kept both versions, 2 for an error.\n"
    "See agendor9(1) for the keys and the timers of the notifications and the sync.\n";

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

// A number of days from least to kMostDays, in decimal digits only.
bool read_days(const char* text, int least, int& days) {
  days = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    days = days * 10 + (*digit - '0');
    if (days > kMostDays) return false;
  }
  return *text != '\0' && days >= least;
}

// The mode an option of the modes that print, export, notify, import or sync chooses.
Mode mode_of(int code) {
  switch (code) {
    case kExportOption:
      return Mode::kExportNotes;
    case kNotifyOption:
      return Mode::kNotify;
    case kImportOption:
      return Mode::kImport;
    case kSyncOption:
      return Mode::kSync;
    default:
      return Mode::kPrintNotes;
  }
}

// Whether an option that only changes a mode goes with the mode.
bool goes_with(int code, Mode mode) {
  switch (code) {
    case kNoAlarmsOption:
      return mode == Mode::kExportNotes;
    case kDryRunOption:
      return mode == Mode::kImport || mode == Mode::kSync;
    default:
      return mode == Mode::kNotify;
  }
}

// The options of the modes that an option that only changes a mode goes with.
std::string_view options_it_goes_with(int code) {
  switch (code) {
    case kNoAlarmsOption:
      return "'--export-ical'";
    case kDryRunOption:
      return "'--import' or '--sync'";
    default:
      return "'--notify'";
  }
}

CommandLine bad_usage(std::string problem) {
  CommandLine line;
  line.mode = Mode::kBadUsage;
  line.problem = std::move(problem);
  return line;
}

// The files of --import: every argument after the options, one at least. An option among them
// would be taken for a file's name; it is refused instead (a file whose name begins with "-"
// is given as ./-name).
CommandLine with_files(CommandLine line, int argc, char* const argv[]) {
  for (int i = optind; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.size() > 1 && argument.front() == '-')
      return bad_usage("option '" + option_name(argv[i]) + "' goes before the files of '--import'");
    line.files.push_back(argument);
  }
  if (line.files.empty()) return bad_usage("option '--import' needs the files to import");
  return line;
}

// getopt stops at the first argument that is no option: --help and --version after it (among
// the files of --import, or after a stray argument) are seen too, up to a "--".
void look_for_help_after_the_options(int argc, char* const argv[], bool& help, bool& version) {
  for (int i = optind; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") return;
    if (argument == "-h" || argument == "--help") help = true;
    if (argument == "--version") version = true;
  }
}

}  // namespace

CommandLine parse_command_line(int argc, char* const argv[]) {
  CommandLine line;
  // The usual start has no arguments: getopt's code is then not even paged in.
  if (argc <= 1) return line;
  // --help and --version win over every other argument, as in GNU's programs: the first
  // problem of the rest is told only when neither is given.
  bool help = false;
  bool version = false;
  std::string problem;
  auto note_problem = [&problem](std::string text) {
    if (problem.empty()) problem = std::move(text);
  };
  std::string mode_option;
  // The options that change a mode, with their codes, in their order.
  std::vector<std::pair<std::string, int>> changes;
  opterr = 0;
  optind = 0;  // a fresh scan, also when a test parses more than one command line
  int index = 0;
  for (int code; (code = getopt_long(argc, argv, kShortOptions, kLongOptions, &index)) != -1;) {
    if (code == '?' || code == ':') {
      note_problem(refusal(code, argv));
      continue;
    }
    if (code == 'C') {
      line.directories.emplace_back(optarg);
      continue;
    }
    if (code == 'h' || code == kHelpOption) {
      help = true;
      continue;
    }
    if (code == kVersionOption) {
      version = true;
      continue;
    }
    const std::string given = std::string("--") + kLongOptions[index].name;
    if (code == kDaysOption || code == kAgainOption || code == kNoAlarmsOption ||
        code == kDryRunOption) {
      for (const auto& change : changes)
        if (change.first == given) note_problem("option '" + given + "' is given twice");
      changes.emplace_back(given, code);
      if (code == kDaysOption && !read_days(optarg, 0, line.days))
        note_problem(std::string("option '--days' needs a number of days from 0 to 366, not '") +
                     optarg + "'");
      if (code == kAgainOption) line.again = true;
      if (code == kNoAlarmsOption) line.alarms = false;
      if (code == kDryRunOption) line.dry_run = true;
      continue;
    }
    if (mode_option == given) {
      note_problem("option '" + given + "' is given twice");
    } else if (!mode_option.empty()) {
      note_problem("options '" + mode_option + "' and '" + given + "' do not go together");
    } else if (code == kSyncOption && *optarg == '\0') {
      note_problem("option '--sync' needs the directory of a vdir");
    } else if (code == kNextOption && !read_days(optarg, 1, line.days)) {
      note_problem(std::string("option '--next' needs a number of days from 1 to 366, not '") +
                   optarg + "'");
    }
    if (mode_option.empty()) {
      mode_option = given;
      if (code == kSyncOption) line.vdir = optarg;
      line.mode = mode_of(code);
    }
  }
  look_for_help_after_the_options(argc, argv, help, version);
  if (help || version) {
    CommandLine text;
    text.mode = help ? Mode::kHelp : Mode::kVersion;
    return text;
  }
  if (!problem.empty()) return bad_usage(std::move(problem));
  for (const auto& [option, code] : changes)
    if (!goes_with(code, line.mode))
      return bad_usage("option '" + option + "' goes only with " +
                       std::string(options_it_goes_with(code)));
  if (line.mode == Mode::kImport) return with_files(std::move(line), argc, argv);
  if (optind < argc) return bad_usage(std::string("unexpected argument '") + argv[optind] + "'");
  return line;
}

std::string_view companion_of(Mode mode) {
  // The import and the sync read calendars through libical, the notifications need the
  // desktop's bus: the screens load neither.
  switch (mode) {
    case Mode::kImport:
      return "agendor9-import";
    case Mode::kSync:
      return "agendor9-sync";
    case Mode::kNotify:
      return "agendor9-notify";
    default:
      return {};
  }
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
