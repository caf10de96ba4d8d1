// agendor9 --import through the built program and its companion: files made by the real
// calcurse and khal in the test's own directory, address books of each vCard version, the round
// trip with --export-ical, a second import that adds nothing, the lock held by the screens,
// --dry-run, and damaged inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Wednesday 30 December 2026, day 82547.
constexpr const char* kDate = "2026-12-30";

// A line of the data file: the fields padded to their widths, cut after the last non-blank
// character (code page 437), CR LF.
std::string note(std::string_view date, char kind, std::string_view day, std::string_view text,
                 std::string_view comment = "") {
  // The fields follow one another without separators, so the callers give each in its full width:
  // "82548", 'S' and "DEC 31, JUE" are 5, 1 and 11 bytes, and the text starts at byte 17.
  std::string line = std::string(date) + kind + std::string(day) + std::string(text);
  // Blanks fill the text up to 38 bytes, where the comment starts: "Navidad" has 7 bytes and gets
  // 31 blanks. The text must not be longer than 38 bytes when there is a comment, because the
  // subtraction is unsigned. It must already be in code page 437, where ñ is one byte and not two
  // as in UTF-8.
  if (!comment.empty()) line += std::string(38 - text.size(), ' ') + std::string(comment);
  return line + "\r\n";
}

// agendor9 -C NOTES --import ARGUMENTS..., started in the directory of the inputs.
ShellRun import(const TestDirectory& notes, const std::string& inputs,
                std::vector<std::string> arguments) {
  // The options go in front of the caller's arguments, so that the input names follow --import.
  // The notes are named by -C while the run starts in the directory of the inputs, which lets the
  // tests give short names and find the same short names in the messages.
  arguments.insert(arguments.begin(), {"-C", notes.path(), "--import"});
  // The fixed date decides which one-time events are past and on which day a yearly one comes
  // next, so the expected days hold whenever the test runs.
  return run_from_shell({.arguments = arguments, .directory = inputs, .date = kDate});
}

// Looks in three usual directories and not along PATH; a program installed elsewhere counts as
// absent and its test is skipped.
bool installed(const char* program) {
  for (const char* directory : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (access((std::string(directory) + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

bool has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Covers a yearly event, one of 29 February, an appointment, a weekly event, a past one and a task
// in one export. The first import keeps three of them; the second must recognise those three and
// leave the files alone.
TEST(Import, CalcurseExportTwiceAddsItsNotesOnce) {
  if (!installed("calcurse")) GTEST_SKIP() << "calcurse is not installed (Debian's calcurse)";
  TestDirectory calcurse, notes;
  const std::string data = calcurse.file("data");
  fs::create_directory(data);
  write_bytes(data + "/apts",
              "12/25/1990 [1] {1Y} Navidad\n"
              "02/29/2024 [1] {1Y} Bisiesto\n"
              "12/31/2026 @ 10:00 -> 12/31/2026 @ 11:00 |Cita con el dentista \u00F1\n"
              "03/16/2026 [1] {1W} Semanal\n"
              "01/05/2025 [1] Pasado\n");
  write_bytes(data + "/todo", "[1] Comprar pan\n");
  // Both the data and the configuration directory of calcurse point into the test's own directory,
  // so that the calendar of whoever runs the test is neither read nor changed. The export comes on
  // standard output and is written to a file below.
  const ShellRun exported =
      run_from_shell({.arguments = {"-D", data, "-C", data, "-xical"}, .program = "calcurse"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  write_bytes(calcurse.file("calcurse.ics"), exported.out);

  const ShellRun first = import(notes, calcurse.path(), {"calcurse.ics"});
  // One refused event is enough for exit code 1, although three notes were added and saved.
  EXPECT_EQ(first.code, 1) << first.err;
  // The lines come in the order of the export, not in that of the days. 25 December 2026 has
  // passed on the 30th, so Navidad comes next in 2027; 2027 has no 29 February, so Bisiesto comes
  // on 1 March.
  EXPECT_EQ(first.out,
            "25/12/2027 SAB PERMANENTE Navidad\n"
            "01/03/2027 LUN PERMANENTE Bisiesto\n"
            "31/12/2026 JUE SOLO 1 VEZ Cita con el dentista \u00F1\n");
  // The number is a line of calcurse's export, not of the apts file written above, so another
  // entry there can move it.
  EXPECT_TRUE(has(first.err, "calcurse.ics:14: refused: \"Semanal\": it repeats weekly"))
      << first.err;
  EXPECT_TRUE(
      has(first.err, "calcurse.ics:19: skipped: \"Pasado\": a one-time event of a past day"))
      << first.err;
  EXPECT_TRUE(has(first.err, "skipped: a task (VTODO)")) << first.err;
  // The two skipped are the past event and the task; the weekly event is the one refused.
  EXPECT_TRUE(has(first.err, "agendor9: 3 added, 0 already there, 1 refused, 2 skipped\n"))
      << first.err;
  // The data file is in the order of the days, unlike the printed lines. Day 82547 is 30 December
  // 2026, so 1 March 2027 is 61 days later, 82608, and 25 December 2027 is 82907. Bisiesto keeps
  // FEB 29 as its date, but its weekday is that of 1 March, a Monday.
  const std::string saved = note("82548", 'S', "DEC 31, JUE", "Cita con el dentista \xA4") +
                            note("82608", 'P', "FEB 29, LUN", "Bisiesto") +
                            note("82907", 'P', "DEC 25, SAB", "Navidad");
  EXPECT_EQ(read_bytes(notes.file("AGENDO.FIL")), saved);
  EXPECT_EQ(read_bytes(notes.file("AGENDO.BAK")), "");

  const ShellRun second = import(notes, calcurse.path(), {"calcurse.ics"});
  // Still 1 with nothing to add, because the weekly event is refused again.
  EXPECT_EQ(second.code, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_TRUE(has(second.err, "agendor9: 0 added, 3 already there, 1 refused, 2 skipped\n"))
      << second.err;
  EXPECT_EQ(read_bytes(notes.file("AGENDO.FIL")), saved);
  // A save that replaces the data file leaves the former one in AGENDO.BAK, so a second save would
  // show here as a backup with the three notes.
  EXPECT_EQ(read_bytes(notes.file("AGENDO.BAK")), "");
}

TEST(Import, KhalCalendarFiles) {
  if (!installed("khal")) GTEST_SKIP() << "khal is not installed (Debian's khal)";
  TestDirectory khal, notes;
  fs::create_directory(khal.file("casa"));
  // The formats must match the way the commands below write their dates and times. The database
  // path keeps khal's cache in the test's directory, and the fixed time zones make the result
  // independent of the machine's own.
  write_bytes(khal.file("config"), "[calendars]\n[[casa]]\npath = " + khal.file("casa") +
                                       "\ntype = calendar\n"
                                       "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                       "longdateformat = %Y-%m-%d\n"
                                       "datetimeformat = %Y-%m-%d %H:%M\n"
                                       "longdatetimeformat = %Y-%m-%d %H:%M\n"
                                       "default_timezone = Europe/Madrid\n"
                                       "local_timezone = Europe/Madrid\n"
                                       "[sqlite]\npath = " +
                                       khal.file("khal.db") + "\n");
  // khal's "new" makes timed events; an all-day yearly one it takes through its import.
  write_bytes(khal.file("begona.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\nBEGIN:VEVENT\r\nUID:begona\r\n"
              "DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Cumple de "
              "Bego\u00F1a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // In khal's "new" the words after "::" are the description, which the import puts in the note's
  // comment field.
  const std::vector<std::vector<std::string>> commands = {
      {"new", "-a", "casa", "1990-12-25", "09:00", "10:00", "Navidad",
       "::", "con la familia, \u00F1", "-r", "yearly"},
      {"new", "-a", "casa", "2026-12-31", "10:00", "11:00", "Cita con el dentista"},
      {"new", "-a", "casa", "2026-03-16", "10:00", "11:00", "Semanal", "-r", "weekly"},
      {"import", "--batch", "-a", "casa", khal.file("begona.ics")},
  };
  for (std::vector<std::string> command : commands) {
    // The option with the configuration belongs to khal itself and has to stand before the
    // subcommand. The loop takes a copy of each command, since the list is constant.
    command.insert(command.begin(), {"-c", khal.file("config")});
    const ShellRun made = run_from_shell({.arguments = command, .program = "khal"});
    ASSERT_EQ(made.code, 0) << made.err;
  }
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(khal.file("casa")))
    files.push_back(entry.path().string());
  // A directory iterator gives its entries in no set order, so the names are sorted before they
  // become arguments. The checks below do not depend on the order of the files either: they search
  // the messages and compare the data file, which is ordered by day.
  std::sort(files.begin(), files.end());
  // One file for each of the four commands; a missing one would otherwise show only later, as a
  // wrong count of notes.
  ASSERT_EQ(files.size(), 4U);

  const ShellRun run = import(notes, khal.path(), files);
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_TRUE(has(run.err, "refused: \"Semanal\": it repeats weekly")) << run.err;
  // A changed note is still added: this one is among the three counted below.
  EXPECT_TRUE(has(run.err,
                  "changed: \"Cumple de Bego\u00F1a\": it comes back every leap year on "
                  "29 February; the note comes in common years on 1 March"))
      << run.err;
  EXPECT_TRUE(has(run.err, "agendor9: 3 added, 0 already there, 1 refused, 0 skipped\n"))
      << run.err;
  // The literal is split after \xA4 because a hexadecimal escape takes in every hexadecimal digit
  // that follows, and the "a" of Begoña is one.
  EXPECT_EQ(read_bytes(notes.file("AGENDO.FIL")),
            note("82548", 'S', "DEC 31, JUE", "Cita con el dentista") +
                note("82608", 'P', "FEB 29, LUN",
                     "Cumple de Bego\xA4"
                     "a") +
                note("82907", 'P', "DEC 25, SAB", "Navidad", "con la familia, \xA4"));
}

TEST(Import, AddressBooksOfEveryVersion) {
  TestDirectory books, notes;
  // This card has no FN, so the name has to be built from N, where the family name comes first:
  // "Muñoz;José" becomes "José Muñoz". The bytes =C3=B1 are the UTF-8 form of ñ.
  write_bytes(books.file("phone.vcf"),
              "BEGIN:VCARD\r\nVERSION:2.1\r\n"
              "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Mu=C3=B1oz;Jos=C3=A9;;;\r\n"
              "BDAY:1985-04-15\r\nEND:VCARD\r\n");
  // Three cards in one file, of two versions. Code page 437 has no ő, so Kővári is kept with a
  // plain o while its á stays. Eva has two birthdays, and the bad second one must not take the
  // good first one with it.
  write_bytes(books.file("desktop.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana K\u0151v\u00E1ri\r\nBDAY:--0229\r\n"
              "X-ANNIVERSARY:2001-06-12\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Luis\r\nBDAY;VALUE=text:circa 1950\r\n"
              "ANNIVERSARY:19991231\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eva\r\nBDAY:--1230\r\nBDAY:1970\r\nEND:VCARD\r\n");
  const ShellRun run = import(notes, books.path(), {"phone.vcf", "desktop.vcf"});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(run.out,
            "15/04/2027 JUE PERMANENTE Cumple de Jos\u00E9 Mu\u00F1oz\n"
            "01/03/2027 LUN PERMANENTE Cumple de Ana Kov\u00E1ri\n"
            "12/06/2027 SAB PERMANENTE Aniversario de Ana Kov\u00E1ri\n"
            "31/12/2026 JUE PERMANENTE Aniversario de Luis\n"
            "30/12/2026 MIE PERMANENTE Cumple de Eva\n");
  EXPECT_EQ(run.err,
            "agendor9: desktop.vcf:4: changed: \"Cumple de Ana K\u0151v\u00E1ri\": its text is "
            "kept as \"Cumple de Ana Kov\u00E1ri\"\n"
            "agendor9: desktop.vcf:5: changed: \"Aniversario de Ana K\u0151v\u00E1ri\": its text "
            "is kept as \"Aniversario de Ana Kov\u00E1ri\"\n"
            "agendor9: desktop.vcf:10: refused: BDAY circa 1950: not a date\n"
            "agendor9: desktop.vcf:17: refused: BDAY 1970: a partial date, without its month or "
            "day\n"
            "agendor9: 5 added, 0 already there, 2 refused, 0 skipped\n");
  // Eva's birthday is today's note: the greeting program finds it ("CUMPLE" in any case).
  EXPECT_TRUE(has(read_bytes(notes.file("AGENDO.FIL")),
                  note("82547", 'P', "DEC 30, MIE", "Cumple de Eva")));
}

TEST(Import, GivesBackTheExportedNotesByteForByte) {
  TestDirectory original, copy;
  // The notes are already in the order of their days, as the import writes them. Two are identical
  // and must both come back, and the semicolon, comma and backslashes need escaping in iCalendar.
  // The last stands on 29 February 2028, day 82973, and must return to that day, not move to 1
  // March 2027 as the leap-day event from calcurse does.
  const std::string notes =
      note("82547", 'P', "DEC 30, MIE",
           "Cumple de Mar\xA1"
           "a") +
      note("82548", 'S', "DEC 31, JUE", "Cita con el dentista \xA4") +
      note("82549", 'S', "JAN  1, VIE", "A\xA4o nuevo", "un comentario de treinta y ocho letras") +
      note("82907", 'P', "DEC 25, SAB", "Navidad", "en casa; con pan, \\vino\\") +
      note("82907", 'P', "DEC 25, SAB", "Navidad", "en casa; con pan, \\vino\\") +
      note("82973", 'P', "FEB 29, MAR", "Bisiesto");
  write_bytes(original.file("AGENDO.FIL"), notes);
  const ShellRun exported =
      run_from_shell({.arguments = {"--export-ical"}, .directory = original.path(), .date = kDate});
  ASSERT_EQ(exported.code, 0) << exported.err;
  write_bytes(original.file("notes.ics"), exported.out);
  const ShellRun imported = import(copy, original.path(), {"notes.ics"});
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.err, "agendor9: 6 added, 0 already there, 0 refused, 0 skipped\n");
  EXPECT_EQ(read_bytes(copy.file("AGENDO.FIL")), notes);
  // And into the notes they came from, nothing.
  const ShellRun again = import(original, original.path(), {"notes.ics"});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.err, "agendor9: 0 added, 6 already there, 0 refused, 0 skipped\n");
  EXPECT_EQ(read_bytes(original.file("AGENDO.FIL")), notes);
  // No backup at all: an import that adds nothing does not save.
  EXPECT_FALSE(fs::exists(original.file("AGENDO.BAK")));
}

// Run once on a directory without a data file, which must not get one, and once on a directory
// with a note, which must stay as it is.
TEST(Import, ADryRunTellsAndWritesNothing) {
  TestDirectory books, empty, notes;
  write_bytes(books.file("book.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nBDAY:--0415\r\nEND:VCARD\r\n");
  write_bytes(notes.file("AGENDO.FIL"), note("82548", 'S', "DEC 31, JUE", "Cita"));
  for (const TestDirectory* directory : {&empty, &notes}) {
    const std::vector<std::string> names = directory->names();
    const std::string file =
        names.empty() ? std::string() : read_bytes(directory->file("AGENDO.FIL"));
    const ShellRun run = import(*directory, books.path(), {"--dry-run", "book.vcf"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The birthday has no year, and 15 April 2026 is past, so the note would come in 2027.
    EXPECT_EQ(run.out, "15/04/2027 JUE PERMANENTE Cumple de Ana\n");
    EXPECT_EQ(run.err,
              "agendor9: 1 to add, 0 already there, 0 refused, 0 skipped (a dry run: nothing was "
              "written)\n");
    // Comparing the names catches a data file, a backup or anything else left behind by the dry
    // run.
    EXPECT_EQ(directory->names(), names);
    if (!names.empty()) {
      EXPECT_EQ(read_bytes(directory->file("AGENDO.FIL")), file);
    }
  }
}

TEST(Import, RefusedWhileTheScreensHaveTheNotes) {
  TestDirectory notes, books;
  const std::string data = notes_file(5);
  write_bytes(notes.file("AGENDO.FIL"), data);
  write_bytes(books.file("book.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nBDAY:--0415\r\nEND:VCARD\r\n");
  PtyTerminal screens(program_in(notes));
  // The wait matters: the last note on the screen shows that the program has opened the notes, so
  // the import really meets an open list and does not run ahead of it.
  ASSERT_TRUE(shows(screens, "NOTA 4")) << screens.screen_text();
  const ShellRun run = import(notes, books.path(), {"book.vcf"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(
      has(run.err, "are open in another agendor9 (process " + std::to_string(screens.pid()) + ")"))
      << run.err;
  EXPECT_EQ(read_bytes(notes.file("AGENDO.FIL")), data);
  screens.type(keys::kShiftEsc);
  // The import after this must not start before the screens have ended, or it would be refused
  // again.
  const int status = screens.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(notes.names(), std::vector<std::string>{"AGENDO.FIL"});
  // Once the screens are closed, the import goes through.
  EXPECT_EQ(import(notes, books.path(), {"book.vcf"}).code, 0);
}

// An input made of its lines, CR LF each.
std::string lines_of(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (std::string_view line : lines)
    bytes += std::string(line) + "\r\n";
  return bytes;
}

TEST(Import, DamagedInputsGiveAClearMessageAndLoseNothing) {
  // The bytes run from 1 to 255 and never give 0, which has its own case below: i = 0 gives 1, i =
  // 1 gives 15. As 7919 and 255 have no common factor, each value comes once in every 255 steps,
  // line ends included.
  std::string binary = "BEGIN:VCARD\r\n";
  for (int i = 0; i < 8192; ++i)
    binary += static_cast<char>(1 + (i * 7919) % 255);
  // With the one note already in the data file the list reaches 65535 after 65534 additions; the
  // other 34466 of the 100000 events are refused, and those added are still saved.
  std::string many_events = "BEGIN:VCALENDAR\r\n";
  for (int i = 0; i < 100000; ++i)
    many_events += "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270101\r\nSUMMARY:E" + std::to_string(i) +
                   "\r\nEND:VEVENT\r\n";
  many_events += "END:VCALENDAR\r\n";
  // Goes before the unfinished calendar in the first case: a bad second input must also keep this
  // sound card from being imported.
  const std::string good = lines_of({"BEGIN:VCARD", "FN:Ana", "BDAY:--0415", "END:VCARD"});
  struct Case {
    std::string_view name;
    std::string bytes;  // of the input "in"; none given: the input is what the case names
    std::vector<std::string> arguments;
    int code;
    // A part of standard error, not the whole of it.
    std::string_view message;
    // The count includes the note that was there before the import, so 2 means that one was added.
    int lines_after;  // of the data file; -1: as it was
  };
  // Code 2 goes with an input that stops the whole import, 1 with refused entries and 0 with none
  // refused. The strings with NUL bytes need their length given, or they would end at the first
  // NUL: "BEGIN:VCARD" and its line end are 13 bytes, the NUL and another line end make 16. The
  // UTF-16 literal is split because B is a hexadecimal digit and would join \xFE.
  const Case cases[] = {
      {"no END, after a good input",
       lines_of({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "SUMMARY:x", "DTSTART:20270101"}),
       {"good.vcf", "in"},
       2,
       "agendor9: in cannot be read: line 1: BEGIN:VCALENDAR does not end (no END:VCALENDAR); "
       "nothing imported\n",
       -1},
      {"an END before its BEGIN",
       lines_of({"BEGIN:VCALENDAR", "END:VEVENT", "BEGIN:VEVENT", "DTSTART:20270101", "END:VEVENT",
                 "END:VCALENDAR"}),
       {"in"},
       2,
       "agendor9: in cannot be read: line 2: END:VEVENT without its BEGIN; nothing imported\n",
       -1},
      {"binary bytes after a card's start",
       binary,
       {"in"},
       1,
       "in:1: refused: a card without its END:VCARD",
       -1},
      {"a NUL byte",
       std::string("BEGIN:VCARD\r\n\0\r\n", 16),
       {"in"},
       2,
       "agendor9: in holds a NUL byte on line 2: not a text file; nothing imported\n",
       -1},
      {"a line of 1 MB",
       lines_of({"BEGIN:VCARD", "FN:" + std::string(1 << 20, 'a'), "BDAY:--0415", "END:VCARD"}),
       {"in"},
       0,
       "in:3: changed: \"Cumple de aaaa",
       2},
      {"nested components",
       lines_of({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "SUMMARY:Fuera", "DTSTART:20270101",
                 "BEGIN:VEVENT", "SUMMARY:Dentro", "END:VEVENT", "END:VEVENT", "END:VCALENDAR"}),
       {"in"},
       0,
       "agendor9: 1 added, 0 already there, 0 refused, 0 skipped\n",
       2},
      {"100 000 events, more than the list holds",
       many_events,
       {"in"},
       1,
       "agendor9: 65534 added, 0 already there, 34466 refused, 0 skipped\n",
       65535},
      {"in UTF-16",
       std::string("\xFF\xFE"
                   "B\0E\0",
                   6),
       {"in"},
       2,
       "agendor9: in is in UTF-16; convert it to UTF-8 first (iconv -f UTF-16 -t UTF-8); "
       "nothing imported\n",
       -1},
      {"neither calendar nor address book",
       "hello\r\n",
       {"in"},
       2,
       "agendor9: in is neither an iCalendar file (BEGIN:VCALENDAR) nor a vCard file "
       "(BEGIN:VCARD); nothing imported\n",
       -1},
      {"empty standard input",
       "",
       {"-"},
       2,
       "agendor9: (standard input) is neither an iCalendar file",
       -1},
      {"a missing file",
       "",
       {"missing.ics"},
       2,
       "agendor9: cannot read missing.ics: No such file or directory; nothing imported\n",
       -1},
      {"a directory",
       "",
       {"."},
       2,
       "agendor9: cannot read .: Is a directory; nothing imported\n",
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New directories for each case, so that no notes or backup of an earlier one can affect the
    // result.
    TestDirectory inputs, notes;
    // The list starts with one note, so that a damaged input that emptied or replaced the file
    // would be noticed.
    const std::string before = note("82548", 'S', "DEC 31, JUE", "Cita");
    write_bytes(notes.file("AGENDO.FIL"), before);
    write_bytes(inputs.file("in"), c.bytes);
    write_bytes(inputs.file("good.vcf"), good);
    const ShellRun run = import(notes, inputs.path(), c.arguments);
    // The output is cut to 2000 bytes because the case with 100000 events can print a very long
    // list of refusals.
    EXPECT_EQ(run.code, c.code) << run.err.substr(0, 2000);
    EXPECT_TRUE(has(run.err, c.message)) << run.err.substr(0, 2000);
    EXPECT_FALSE(has(run.err, ".c:")) << "libical's own warnings: " << run.err.substr(0, 2000);
    const std::string after = read_bytes(notes.file("AGENDO.FIL"));
    if (c.lines_after < 0) {
      // Comparing inside EXPECT_TRUE keeps a failure from printing both files. A missing backup
      // then shows that nothing was saved, not even the same bytes again.
      EXPECT_TRUE(after == before);
      EXPECT_FALSE(fs::exists(notes.file("AGENDO.BAK")));
    } else {
      EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), c.lines_after);
      // After a save the backup must hold the list as it was before the import.
      EXPECT_TRUE(read_bytes(notes.file("AGENDO.BAK")) == before);
    }
  }
}

}  // namespace
}  // namespace e2e
