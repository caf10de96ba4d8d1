// Whole inputs as the records the list takes: the kind of input by its content, the fields of
// the record, the ageing of loading, the dates the file cannot hold, the reports' lines, and
// the rule of the same note.
#include "calendars/calendar_notes.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "values/dates.hpp"
#include "values/national.hpp"

namespace calendars {
namespace {

// Sunday 15 March 2026.
const std::int32_t kToday = values::DATE(3, 15, 2026);

std::string event(std::string_view summary, std::string_view lines) {
  return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:" + std::string(summary) + "\r\n" +
         std::string(lines) + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::string vcard(std::string_view lines) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + std::string(lines) + "END:VCARD\r\n";
}

// The record as the data file's line holds it, in UTF-8 and without trailing blanks.
std::string line_of(const store::NOTE_REC& record) {
  std::string line = platform::cp437_to_utf8(record.all());
  // For a record of nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the
  // whole line is erased and the result is empty.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Each input holds one item and must give exactly one record with no failure and no report, so a
// silent change of the text or date would show here.
TEST(CalendarNotes, MakesTheRecordsThatTheNoteFormAndLoadingWouldMake) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::string_view line;  // of the data file, in UTF-8
  };
  // Day numbers can be checked from today's 82257: 6 January 2027 is 297 days on, 82554. In the 29
  // February cases the number and the weekday are those of the day the note falls on, while the
  // text keeps the original day: 82608 is Monday 1 March 2027, written as "FEB 29, LUN".
  // BYYEARDAY=60 names that same pair of days, 29 February in a leap year and 1 March in others.
  const Case cases[] = {
      {"a one-time event", event("Cita", "DTSTART;VALUE=DATE:20261225\r\n"),
       "82542SDEC 25, VIECita"},
      {"today's one-time event is kept", event("Hoy", "DTSTART;VALUE=DATE:20260315\r\n"),
       "82257SMAR 15, DOMHoy"},
      {"a yearly event moved to its next day",
       event("Boda",
             "DTSTART;VALUE=DATE:19901225\r\nRRULE:FREQ=YEARLY\r\n"
             "DESCRIPTION:en la iglesia\\, a las 12\r\n"),
       "82542PDEC 25, VIEBoda                                  en la iglesia, a las 12"},
      {"a yearly event of a day before today moves to next year",
       event("Reyes", "DTSTART;VALUE=DATE:20000106\r\nRRULE:FREQ=YEARLY\r\n"),
       "82554PJAN  6, MIEReyes"},
      {"a yearly event that starts later starts then",
       event("Futuro", "DTSTART;VALUE=DATE:20300601\r\nRRULE:FREQ=YEARLY\r\n"),
       "83796PJUN  1, SABFuturo"},
      {"29 February of a past leap year moves to 1 March, as loading moves it",
       event("Bisiesto", "DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY;BYYEARDAY=60\r\n"),
       "82608PFEB 29, LUNBisiesto"},
      {"29 February of a coming leap year stays",
       event("Bisiesto", "DTSTART;VALUE=DATE:20280229\r\nRRULE:FREQ=YEARLY;BYYEARDAY=60\r\n"),
       "82973PFEB 29, MARBisiesto"},
      {"a yearly event before 1801 comes from this year's day",
       event("Antiguo", "DTSTART;VALUE=DATE:17891225\r\nRRULE:FREQ=YEARLY\r\n"),
       "82542PDEC 25, VIEAntiguo"},
      {"a birthday with its year", vcard("FN:Ana Muñoz\r\nBDAY:1985-04-15\r\n"),
       "82288PAPR 15, MIECumple de Ana Muñoz"},
      {"a birthday without its year", vcard("FN:Ana\r\nBDAY:--0310\r\n"),
       "82617PMAR 10, MIECumple de Ana"},
      {"a birthday on 29 February without its year", vcard("FN:Ana\r\nBDAY:--0229\r\n"),
       "82608PFEB 29, LUNCumple de Ana"},
      {"an anniversary", vcard("FN:Ana y Juan\r\nANNIVERSARY:20100612\r\n"),
       "82346PJUN 12, VIEAniversario de Ana y Juan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The address books are read under the name in.ics as well, since the name does not decide how
    // the bytes are read.
    const CalendarReading reading = read_calendar_notes("in.ics", c.bytes, kToday);
    ASSERT_TRUE(reading.failure.empty()) << reading.failure;
    EXPECT_TRUE(reading.reports.empty()) << reading.reports[0].reason;
    // Stops the test here if there is no note, as the next line reads the first element.
    ASSERT_EQ(reading.notes.size(), 1U);
    EXPECT_EQ(line_of(reading.notes[0].record), c.line);
  }
}

TEST(CalendarNotes, WritesTheDateTextThroughTheSettingsInForce) {
  // A copy of the built-in settings with one month changed; the index counts from 0, so 11 is
  // December. The day number and the weekday in the record stay as they were, and the month's
  // letters follow the settings passed as the last argument.
  values::NationalSettings spanish = values::built_in_settings();
  spanish.month_abbreviations[11] = "DIC";
  const CalendarReading reading = read_calendar_notes(
      "in.ics", event("Cita", "DTSTART;VALUE=DATE:20261225\r\n"), kToday, spanish);
  ASSERT_EQ(reading.notes.size(), 1U);
  EXPECT_EQ(line_of(reading.notes[0].record), "82542SDIC 25, VIECita");
}

TEST(CalendarNotes, ReportsEachItemThatIsNotTakenAsGiven) {
  const std::string bytes =
      "BEGIN:VCALENDAR\r\n"
      "BEGIN:VEVENT\r\nSUMMARY:Pasado\r\nDTSTART;VALUE=DATE:20260314\r\nEND:VEVENT\r\n"  // 2
      "BEGIN:VEVENT\r\nSUMMARY:Lejos\r\nDTSTART;VALUE=DATE:20750101\r\nEND:VEVENT\r\n"   // 6
      "BEGIN:VEVENT\r\nSUMMARY:Kővári — “fin”\r\nDESCRIPTION:línea\\nsegunda\r\n"
      "DTSTART;VALUE=DATE:20261225\r\nEND:VEVENT\r\n"  // 10
      "BEGIN:VEVENT\r\nSUMMARY:Semanal\r\nDTSTART;VALUE=DATE:20260316\r\n"
      "RRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\n"                                              // 15
      "BEGIN:VEVENT\r\nSUMMARY:Mes 82\r\nDTSTART;VALUE=DATE:20168283\r\nEND:VEVENT\r\n"  // 20
      "END:VCALENDAR\r\n";
  const CalendarReading reading = read_calendar_notes("cal.ics", bytes, kToday);
  // Of the five events one becomes a note. A changed item is both kept and reported, while skipped
  // and refused ones are reported and leave no note.
  ASSERT_EQ(reading.notes.size(), 1U);
  EXPECT_EQ(reading.notes[0].line, 10);
  std::string lines;
  for (const ItemReport& report : reading.reports)
    lines += report_line("cal.ics", report) + "\n";
  // Reports come in the order of the input. The limit of 11 October 2074 is day 99999, the last
  // that fits the five digits of the date. In the changed event ő becomes o, the long dash a
  // hyphen and the curly quotes straight ones, while á and í stay; the escaped line break in the
  // comment becomes a blank.
  EXPECT_EQ(lines,
            "cal.ics:2: skipped: \"Pasado\": a one-time event of a past day (2026-03-14)\n"
            "cal.ics:6: refused: \"Lejos\": it falls after 11 October 2074, the last day the "
            "data file holds\n"
            "cal.ics:10: changed: \"Kővári — “fin”\": its text is kept as \"Kovári - "
            "\"fin\"\"; its comment is kept as \"línea segunda\"\n"
            "cal.ics:15: refused: \"Semanal\": it repeats weekly, and a note comes once or "
            "every year\n"
            "cal.ics:20: refused: \"Mes 82\": its start is not a date\n");
}

TEST(CalendarNotes, FailsAsAWholeOnWhatIsNeitherCalendarNorAddressBook) {
  struct Case {
    std::string bytes;
    std::string_view failure;
  };
  // The inputs with NUL bytes give their length, 32 and 6, because a string made from a bare
  // literal would end at the first NUL. The UTF-16 literal is split after \xFE since the B that
  // follows would otherwise be read as another hexadecimal digit of the escape.
  const Case cases[] = {
      {"", "in is neither an iCalendar file (BEGIN:VCALENDAR) nor a vCard file (BEGIN:VCARD)"},
      {"hello\r\n",
       "in is neither an iCalendar file (BEGIN:VCALENDAR) nor a vCard file "
       "(BEGIN:VCARD)"},
      {"BEGIN:VEVENT\r\nEND:VEVENT\r\n",
       "in is neither an iCalendar file (BEGIN:VCALENDAR) nor a vCard file (BEGIN:VCARD)"},
      {std::string("BEGIN:VCARD\r\nFN:A\0B\r\nEND:VCARD\r\n", 32),
       "in holds a NUL byte on line 2: not a text file"},
      {std::string("\xFF\xFE"
                   "B\0E\0",
                   6),
       "in is in UTF-16; convert it to UTF-8 first (iconv -f UTF-16 -t UTF-8)"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n",
       "in cannot be read: line 1: BEGIN:VCALENDAR does not end (no END:VCALENDAR)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const CalendarReading reading = read_calendar_notes("in", c.bytes, kToday);
    EXPECT_EQ(reading.failure, c.failure);
    // A failure leaves no notes at all, so a caller cannot take part of a file that was cut short.
    EXPECT_TRUE(reading.notes.empty());
  }
  // Content, not names, tells the kind: a byte-order mark and blank lines before it aside.
  const CalendarReading vcard_file = read_calendar_notes(
      "x.ics", "\xEF\xBB\xBF\r\n\r\n" + vcard("FN:A\r\nBDAY:--0401\r\n"), kToday);
  EXPECT_EQ(vcard_file.notes.size(), 1U);
}

TEST(CalendarNotes, SameNoteIsTheSameDateKindAndText) {
  // Copies the line to the front of a new record; it must fit within chars, as the copy checks no
  // bound.
  const auto record = [](std::string_view line) {
    store::NOTE_REC note;
    std::copy(line.begin(), line.end(), note.chars.begin());
    return note;
  };
  const store::NOTE_REC boda = record("82542PDEC 25, VIEBoda");
  EXPECT_TRUE(same_note(boda, record("82542PDEC 25, VIEBoda   ")));
  // The date text is not compared either: DIC against DEC still matches, as the day number 82542
  // is the same. Notes written under other language settings are therefore recognized.
  EXPECT_TRUE(same_note(boda, record("82542 DIC 25, VIEBoda")));  // permanent whatever the letter
  // The second record differs in its comment alone, which does not count towards sameness.
  EXPECT_TRUE(
      same_note(boda, record("82542PDEC 25, VIEBoda                                  otro")));
  // One difference at a time breaks the match: the kind S against P, the day 82543 against 82542,
  // and a small b, since the text is compared with its case.
  EXPECT_FALSE(same_note(boda, record("82542SDEC 25, VIEBoda")));
  EXPECT_FALSE(same_note(boda, record("82543PDEC 26, SABBoda")));
  EXPECT_FALSE(same_note(boda, record("82542PDEC 25, VIEboda")));
}

}  // namespace
}  // namespace calendars
