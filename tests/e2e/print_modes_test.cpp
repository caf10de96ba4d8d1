// --today and --next through the built program without a terminal, over small notes files on
// fixed dates: the notes the list would show at start, one a line, and nothing made or written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>

#include "tests/e2e/fake_date.hpp"
#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

// A line as the program writes it: the day number, the kind, the shown date, the text padded to
// its 38 characters, the comment (code page 437), CR LF.
std::string note(const char* day_number, char kind, const char* text, const char* comment = "") {
  std::string line = std::string(day_number) + kind + "DIC 30, MIE" + text;
  if (*comment != '\0') line += std::string(38 - std::string(text).size(), ' ') + comment;
  return line + "\r\n";
}

// Day numbers: 29/12/2026 is 82546, so 30/12/2026 is 82547.
const std::string kYearEnd = note("82546", 'S', "Ayer, una vez") +      // yesterday, once: goes
                             note("82546", 'P', "Ayer, cada a\xA4o") +  // moves to 29/12/2027
                             note("82547", 'P', "Boda de Ana", "Llevar flores  ") +
                             note("82548", 'S', "Cena; vino, \\pan\\  ") +
                             note("82184", 'P', "A\xA4o nuevo") +
                             note("82551", 'S', "Fuera del plazo");
// A permanent note of 31/12/2026 (82548) and of 01/01/2026, and a one-time one of 31/12/2026.
const std::string kNewYearsEve = note("82548", 'P', "Nochevieja") +
                                 note("82184", 'P', "A\xA4o nuevo") + note("82548", 'S', "Cena");
// 29/02/2024 (81512), permanent, and a note of 01/03/2024.
const std::string kLeapDay = note("81512", 'P', "Bisiesto") + note("81513", 'P', "Marzo");

struct Case {
  const char* name;
  std::optional<std::string> file;  // none: no data file at all
  const char* date;
  std::vector<std::string> arguments;
  int code;
  std::string out;
};

TEST(PrintModes, TheNotesOfTheComingDays) {
  const Case cases[] = {
      {"today",
       kYearEnd,
       "2026-12-30",
       {"--today"},
       0,
       "30/12/2026 MIE PERMANENTE Boda de Ana - Llevar flores\n"},
      {"over the year end; yesterday's notes left out or moved",
       kYearEnd,
       "2026-12-30",
       {"--next", "3"},
       0,
       "30/12/2026 MIE PERMANENTE Boda de Ana - Llevar flores\n"
       "31/12/2026 JUE SOLO 1 VEZ Cena; vino, \\pan\\\n"
       "01/01/2027 VIE PERMANENTE A\u00F1o nuevo\n"},
      {"a year ahead reaches yesterday's permanent note, and today's again",
       kYearEnd,
       "2026-12-30",
       {"--next=365"},
       0,
       "30/12/2026 MIE PERMANENTE Boda de Ana - Llevar flores\n"
       "31/12/2026 JUE SOLO 1 VEZ Cena; vino, \\pan\\\n"
       "01/01/2027 VIE PERMANENTE A\u00F1o nuevo\n"
       "03/01/2027 DOM SOLO 1 VEZ Fuera del plazo\n"
       "29/12/2027 MIE PERMANENTE Ayer, cada a\u00F1o\n"
       "30/12/2027 JUE PERMANENTE Boda de Ana - Llevar flores\n"},
      {"a permanent note on every day of a year's window that it comes back on",
       kNewYearsEve,
       "2026-12-31",
       {"--next", "366"},
       0,
       "31/12/2026 JUE PERMANENTE Nochevieja\n"
       "31/12/2026 JUE SOLO 1 VEZ Cena\n"
       "01/01/2027 VIE PERMANENTE A\u00F1o nuevo\n"
       "31/12/2027 VIE PERMANENTE Nochevieja\n"
       "01/01/2028 SAB PERMANENTE A\u00F1o nuevo\n"},
      {"a window that ends the day before the next anniversary",
       kNewYearsEve,
       "2026-12-31",
       {"--next", "364"},
       0,
       "31/12/2026 JUE PERMANENTE Nochevieja\n"
       "31/12/2026 JUE SOLO 1 VEZ Cena\n"
       "01/01/2027 VIE PERMANENTE A\u00F1o nuevo\n"},
      {"nothing today",
       kYearEnd,
       "2026-12-29",
       {"--today"},
       0,
       "29/12/2026 MAR SOLO 1 VEZ Ayer, una vez\n29/12/2026 MAR PERMANENTE Ayer, cada a\u00F1o\n"},
      {"29 February in a common year",
       kLeapDay,
       "2027-02-27",
       {"--next", "2"},
       0,
       "01/03/2027 LUN PERMANENTE Bisiesto\n01/03/2027 LUN PERMANENTE Marzo\n"},
      {"29 February in a leap year",
       kLeapDay,
       "2028-02-28",
       {"--next", "1"},
       0,
       "29/02/2028 MAR PERMANENTE Bisiesto\n"},
      {"no note in the days", kLeapDay, "2027-03-02", {"--next", "7"}, 1, ""},
      {"an empty file", "", "2026-12-30", {"--today"}, 1, ""},
      {"no file", std::nullopt, "2026-12-30", {"--next", "366"}, 1, ""},
      {"damaged lines are no notes of a day",
       "garbage\r\n\r\n\x1A" + note("82547", 'P', "Tras Ctrl-Z"),
       "2026-12-30",
       {"--today"},
       1,
       ""},
      {"dates that are no five digits around the days",
       // "3" is no day and stays, before every day; "8255" is a day of 1823, once, and goes;
       // "x" is no day and stays, behind every day.
       note("82546", 'P', "Hoy") + "3    PDIC 30, MIETres\r\n" + note("82548", 'P', "Pasado") +
           "x\r\n8255 SDIC 30, MIEUna vez, hace mucho\r\n" + note("82550", 'P', "Dentro") +
           note("82551", 'P', "Fuera"),
       "2026-12-29",
       {"--next", "4"},
       0,
       "29/12/2026 MAR PERMANENTE Hoy\n31/12/2026 JUE PERMANENTE Pasado\n"
       "02/01/2027 SAB PERMANENTE Dentro\n"},
      {"a line of controls and a long line",
       note("82547", 'S', "\x01\x7F\tX") + "82547PDIC 30, MIE" + std::string(200, 'L') + "\r\n",
       "2026-12-30",
       {"--today"},
       0,
       "30/12/2026 MIE SOLO 1 VEZ \u263A\u2302     X\n"
       "30/12/2026 MIE PERMANENTE " +
           std::string(38, 'L') + " - " + std::string(38, 'L') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory directory;
    if (c.file) write_bytes(directory.file("AGENDO.FIL"), *c.file);
    const std::vector<std::string> before = directory.names();
    ShellRun run =
        run_from_shell({.arguments = c.arguments, .directory = directory.path(), .date = c.date});
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    // Read only: nothing made, and the file as it was.
    EXPECT_EQ(directory.names(), before);
    if (c.file) {
      EXPECT_TRUE(read_bytes(directory.file("AGENDO.FIL")) == *c.file);
    }
  }
}

// More output than one block of 64 KiB: every note, equal ones in their file order, the events
// of equal notes numbered in turn.
TEST(PrintModes, OutputOfManyBlocks) {
  constexpr int kNotes = 3000;
  TestDirectory directory;
  std::string file, listed;
  for (int n = 0; n < kNotes; ++n) {
    file += note("82547", 'P', n % 2 ? "Igual" : ("Nota " + std::to_string(n)).c_str());
    listed += std::string("30/12/2026 MIE PERMANENTE ") +
              (n % 2 ? "Igual" : "Nota " + std::to_string(n)) + "\n";
  }
  write_bytes(directory.file("AGENDO.FIL"), file);
  ShellRun printed = run_from_shell(
      {.arguments = {"--today"}, .directory = directory.path(), .date = "2026-12-30"});
  EXPECT_EQ(printed.code, 0);
  EXPECT_TRUE(printed.out == listed) << printed.out.size() << " bytes";
  ShellRun exported = run_from_shell(
      {.arguments = {"--export-ical"}, .directory = directory.path(), .date = "2026-12-30"});
  EXPECT_EQ(exported.code, 0);
  ASSERT_GT(exported.out.size(), 2u * 64 * 1024);
  EXPECT_TRUE(exported.out.ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n"));
  std::vector<std::string> equal_uids;
  for (std::size_t at = 0; (at = exported.out.find("UID:", at)) != std::string::npos; ++at) {
    const std::string uid = exported.out.substr(at + 4, exported.out.find('\r', at) - at - 4);
    if (exported.out.compare(exported.out.find("SUMMARY:", at), 13, "SUMMARY:Igual") == 0)
      equal_uids.push_back(uid);
  }
  ASSERT_EQ(equal_uids.size(), std::size_t{kNotes / 2});
  const std::string hash = equal_uids[0].substr(0, 16);
  for (std::size_t i = 0; i < equal_uids.size(); ++i)
    EXPECT_EQ(equal_uids[i], hash + "-" + std::to_string(i + 1) + "@agendor9");
}

const std::string kWaits =
    "agendor9: a save of AGENDO.FIL was interrupted; the notes are read as the next start of the "
    "screens will keep them\n";

// A save without hard links (another owner's file under protected hard links) killed between
// its renames leaves no data file: the modes read the complete file that the screens' recovery
// will keep, and say that a save waits; where none is complete, they print nothing.
TEST(PrintModes, ASaveCutShortBetweenItsRenames) {
  const std::string kBefore = note("82547", 'P', "Antes de grabar");
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;
    const char* mode;
    int code;
    std::string shown;  // in the output
    std::string err;
  } cases[] = {
      {"the new file and the previous one",
       {{"AGENDO.FIL.tmp-new", kYearEnd}, {"AGENDO.FIL.tmp-old", kBefore}},
       "--today",
       0,
       "Boda de Ana - Llevar flores",
       kWaits},
      {"the new file and the previous one",
       {{"AGENDO.FIL.tmp-new", kYearEnd}, {"AGENDO.FIL.tmp-old", kBefore}},
       "--next=60",
       0,
       "A\u00F1o nuevo",
       kWaits},
      {"the new file and the previous one",
       {{"AGENDO.FIL.tmp-new", kYearEnd}, {"AGENDO.FIL.tmp-old", kBefore}},
       "--export-ical",
       0,
       "SUMMARY:Boda de Ana",
       kWaits},
      {"the previous file alone",
       {{"AGENDO.FIL.tmp-old", kBefore}},
       "--export-ical",
       0,
       "SUMMARY:Antes de grabar",
       kWaits},
      {"a new file alone",
       {{"AGENDO.FIL.tmp-new", kYearEnd}},
       "--export-ical",
       2,
       "",
       "agendor9: cannot read AGENDO.FIL: INTERRUPTED SAVE LEFT NO COMPLETE FILE\n"},
      {"a new file alone",
       {{"AGENDO.FIL.tmp-new", kYearEnd}},
       "--today",
       2,
       "",
       "agendor9: cannot read AGENDO.FIL: INTERRUPTED SAVE LEFT NO COMPLETE FILE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    TestDirectory directory;
    for (const auto& [name, bytes] : c.files)
      write_bytes(directory.file(name), bytes);
    const std::vector<std::string> before = directory.names();
    ShellRun run = run_from_shell(
        {.arguments = {c.mode}, .directory = directory.path(), .date = "2026-12-30"});
    EXPECT_EQ(run.code, c.code);
    if (c.shown.empty())
      EXPECT_EQ(run.out, "");
    else
      EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(directory.names(), before);
  }
}

// -C reads the data file of the directory given, from anywhere; standard output that fails is
// exit code 2 with the reason (1 is "no notes" to a script), and so is a file that cannot be
// read, in every mode; what a stopped save left is not touched.
TEST(PrintModes, DirectoryFailingOutputAndUnreadableFiles) {
  TestDirectory notes, elsewhere, fifo, directory_as_file, interrupted;
  write_bytes(notes.file("AGENDO.FIL"), kYearEnd);
  // A save that was stopped leaves its new file beside the data file: the screens would finish
  // the save at their start; reading only, the modes leave it and read the data file.
  write_bytes(interrupted.file("AGENDO.FIL"), kYearEnd);
  write_bytes(interrupted.file("AGENDO.FIL.tmp-new"), note("82547", 'P', "A medio grabar"));
  ASSERT_EQ(mkfifo(fifo.file("AGENDO.FIL").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(directory_as_file.file("AGENDO.FIL").c_str(), 0700), 0);
  struct {
    const char* name;
    const char* mode;
    const TestDirectory& directory;
    bool output_closed;
    int code;
    std::string out;
    std::string err;
  } const cases[] = {
      {"-C", "--today", notes, false, 0, "30/12/2026 MIE PERMANENTE Boda de Ana - Llevar flores\n",
       ""},
      {"an interrupted save", "--today", interrupted, false, 0,
       "30/12/2026 MIE PERMANENTE Boda de Ana - Llevar flores\n", kWaits},
      {"output closed", "--today", notes, true, 2, "",
       "agendor9: cannot write to standard output: Broken pipe\n"},
      {"output closed", "--next=9", notes, true, 2, "",
       "agendor9: cannot write to standard output: Broken pipe\n"},
      {"output closed", "--export-ical", notes, true, 2, "",
       "agendor9: cannot write to standard output: Broken pipe\n"},
      {"a pipe", "--today", fifo, false, 2, "",
       "agendor9: cannot read AGENDO.FIL: NOT A REGULAR FILE\n"},
      {"a pipe", "--export-ical", fifo, false, 2, "",
       "agendor9: cannot read AGENDO.FIL: NOT A REGULAR FILE\n"},
      {"a directory", "--next=9", directory_as_file, false, 2, "",
       "agendor9: cannot read AGENDO.FIL: FILE IS A DIRECTORY\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    const std::vector<std::string> before = c.directory.names();
    ShellRun run = run_from_shell({.arguments = {"-C", c.directory.path(), c.mode},
                                   .directory = elsewhere.path(),
                                   .date = "2026-12-30",
                                   .output_closed = c.output_closed});
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(c.directory.names(), before);
    EXPECT_EQ(elsewhere.names(), std::vector<std::string>{});
  }
}

// The modes that only read take no lock: they run while the screens hold the notes.
TEST(PrintModes, RunWhileTheScreensHoldTheNotes) {
  TestDirectory directory;
  const std::string data = notes_file(5) + note("82547", 'P', "Boda de Ana");
  write_bytes(directory.file("AGENDO.FIL"), data);
  // The screens on a day without notes, so that no alert holds them up.
  Launch launch = program_in(directory);
  launch.environment = fake_date_environment("2026-12-01");
  PtyTerminal screens(launch);
  ASSERT_TRUE(shows(screens, "NOTA 4")) << screens.screen_text();
  for (const char* mode : {"--today", "--export-ical"}) {
    SCOPED_TRACE(mode);
    ShellRun run =
        run_from_shell({.arguments = {mode}, .directory = directory.path(), .date = "2026-12-30"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Boda de Ana"), std::string::npos) << run.out;
  }
  screens.type(keys::kShiftEsc);
  EXPECT_TRUE(WIFEXITED(screens.wait_exit(kStartMs)));
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
}

TEST(PrintModes, BadDays) {
  for (const char* days : {"0", "367", "-1", "3x", "", "99999999999"}) {
    SCOPED_TRACE(days);
    ShellRun run = run_from_shell({.arguments = {"--next", days}});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, std::string("agendor9: option '--next' needs a number of days from 1 to "
                                   "366, not '") +
                           days + "'\nTry 'agendor9 --help' for more information.\n");
  }
}

}  // namespace
}  // namespace e2e
