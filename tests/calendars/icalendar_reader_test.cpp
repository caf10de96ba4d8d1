// The iCalendar reader over libical: which events become occasions, on which day, once or
// yearly; which are refused or skipped and why; the lines they are named by; damaged files.
#include "calendars/icalendar_reader.hpp"

#include <gtest/gtest.h>

namespace calendars {
namespace {

// A calendar of the lines of one event: the event's BEGIN is on line 3.
std::string calendar_of(std::string_view event_lines) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Boda\r\n" +
         std::string(event_lines) + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Each case is one whole calendar that must give exactly one occasion, no report and no failure.
// The day is the one written in DTSTART, with no conversion between zones: 20261225T233000Z stays
// on 25 December, although it is already 00:30 on the 26th in Madrid.
TEST(ICalendarReader, TakesEventsOnTheirStartDayOnceOrEveryYear) {
  struct Case {
    std::string_view name;
    std::string_view lines;
    int year, month, day;
    bool yearly;
    // Empty when the event's rule and the yearly note fall on the same days; otherwise the note is
    // still made, and this says what differs.
    std::string_view day_change;  // the start of it
  };
  // The four rules from 29 February differ in common years. BYYEARDAY=60 is 31 + 29 = 60, so 29
  // February in a leap year, but 1 March in a common one; SKIP=FORWARD moves to 1 March too, and
  // neither reports a change. Without SKIP the event is absent from common years, and
  // SKIP=BACKWARD puts it on 28 February: both are kept as yearly, with the difference told.
  // BYYEARDAY=-1 counts from the year's end and is 31 December in leap and common years alike.
  const Case cases[] = {
      {"an all-day date", "DTSTART;VALUE=DATE:20261225\r\n", 2026, 12, 25, false, ""},
      {"a date-time in its own zone", "DTSTART;TZID=Europe/Madrid:20261225T233000\r\n", 2026, 12,
       25, false, ""},
      {"a UTC date-time", "DTSTART:20261225T233000Z\r\n", 2026, 12, 25, false, ""},
      {"a floating date-time", "DTSTART:20261225T000000\r\n", 2026, 12, 25, false, ""},
      {"yearly", "DTSTART;VALUE=DATE:19901225\r\nRRULE:FREQ=YEARLY\r\n", 1990, 12, 25, true, ""},
      {"yearly with interval 1 and its month and day",
       "DTSTART;VALUE=DATE:19901225\r\nRRULE:FREQ=YEARLY;INTERVAL=1;BYMONTH=12;BYMONTHDAY=25\r\n",
       1990, 12, 25, true, ""},
      {"yearly on the last day of the year",
       "DTSTART;VALUE=DATE:19901231\r\nRRULE:FREQ=YEARLY;BYYEARDAY=-1\r\n", 1990, 12, 31, true, ""},
      {"a timed yearly event", "DTSTART:19900503T100000\r\nRRULE:FREQ=YEARLY\r\n", 1990, 5, 3, true,
       ""},
      {"the export's 29 February",
       "DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY;BYYEARDAY=60\r\n", 2024, 2, 29, true, ""},
      {"29 February, skipped forward",
       "DTSTART;VALUE=DATE:20240229\r\nRRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD\r\n", 2024,
       2, 29, true, ""},
      {"29 February of the leap years alone",
       "DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY\r\n", 2024, 2, 29, true,
       "it comes back every leap year"},
      {"29 February, 28 February in common years",
       "DTSTART;VALUE=DATE:20240229\r\nRRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=BACKWARD\r\n", 2024,
       2, 29, true, "it comes back on 28 February"},
      {"yearly with exceptions",
       "DTSTART;VALUE=DATE:19901225\r\nRRULE:FREQ=YEARLY\r\nEXDATE;VALUE=DATE:20001225\r\n", 1990,
       12, 25, true, "its exceptions (EXDATE) are not kept"},
  };
  // An ASSERT that fails here leaves the whole test, so the cases after it do not run; a failing
  // EXPECT lets them go on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Occasions occasions = read_icalendar_occasions(calendar_of(c.lines));
    ASSERT_TRUE(occasions.failure.empty()) << occasions.failure;
    // The streamed text is evaluated only when the assertion fails, so reports[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(occasions.reports.empty()) << occasions.reports[0].reason;
    // Must stay an ASSERT: the next line takes a reference to the first element, which an empty
    // list does not have.
    ASSERT_EQ(occasions.occasions.size(), 1U);
    const Occasion& occasion = occasions.occasions[0];
    EXPECT_EQ(occasion.line, 3);
    EXPECT_EQ(occasion.year, c.year);
    EXPECT_EQ(occasion.month, c.month);
    EXPECT_EQ(occasion.day, c.day);
    EXPECT_EQ(occasion.yearly, c.yearly);
    EXPECT_EQ(occasion.text, "Boda");
    EXPECT_TRUE(occasion.day_change.starts_with(c.day_change)) << occasion.day_change;
    // Needed beside the check above, because every string starts with an empty one: an unexpected
    // day_change would pass there and is caught only here.
    EXPECT_EQ(occasion.day_change.empty(), c.day_change.empty());
  }
}

// Each event here must leave no occasion and exactly one report. Rules that a single or yearly
// note would falsify are refused; a cancelled event and a changed occurrence are skipped instead,
// which is why the verdict is part of the case.
TEST(ICalendarReader, RefusesOrSkipsWhatANoteCannotHoldAndNamesIt) {
  struct Case {
    std::string_view lines;
    Verdict verdict;
    std::string_view reason;  // the end of it
  };
  // Some rules look yearly and are not. BYYEARDAY=100 is 10 April in a common year (31 + 28 + 31 +
  // 10) but 9 April in a leap year; the fourth Thursday of November changes its date; BYMONTH=1,7
  // comes twice a year; 30 February never comes. A DTSTART or RRULE that does not parse must
  // refuse the event too: if FREQ=SOMETIMES were just dropped, the event would pass for a one-time
  // note.
  const Case cases[] = {
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=WEEKLY\r\n", Verdict::kRefused,
       "it repeats weekly, and a note comes once or every year"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=5\r\n", Verdict::kRefused,
       "it repeats monthly, and a note comes once or every year"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=DAILY\r\n", Verdict::kRefused,
       "it repeats daily, and a note comes once or every year"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=YEARLY;INTERVAL=2\r\n", Verdict::kRefused,
       "it repeats every 2 years, and a note comes once or every year"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=YEARLY;COUNT=5\r\n", Verdict::kRefused,
       "it repeats 5 times (COUNT), and a note has no end"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=YEARLY;UNTIL=20300105\r\n", Verdict::kRefused,
       "it repeats until 2030-01-05 (UNTIL), and a note has no end"},
      {"DTSTART;VALUE=DATE:20261126\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\n",
       Verdict::kRefused, "it does not come back on the same day every year"},
      {"DTSTART;VALUE=DATE:20260410\r\nRRULE:FREQ=YEARLY;BYYEARDAY=100\r\n", Verdict::kRefused,
       "it does not come back on the same day every year"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=YEARLY;BYMONTH=1,7\r\n", Verdict::kRefused,
       "it does not come back on the same day every year"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\n",
       Verdict::kRefused, "it does not come back on the same day every year"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=YEARLY\r\nRRULE:FREQ=WEEKLY\r\n",
       Verdict::kRefused, "it has more than one rule (RRULE)"},
      {"DTSTART;VALUE=DATE:20260105\r\nRDATE;VALUE=DATE:20260210\r\n", Verdict::kRefused,
       "it has further dates (RDATE) that a note cannot hold"},
      {"DTSTART:garbage\r\n", Verdict::kRefused, "Removing entire property: garbage"},
      {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=SOMETIMES\r\n", Verdict::kRefused,
       "Removing entire property: FREQ=SOMETIMES"},
      {"", Verdict::kRefused, "it has no start (DTSTART)"},
      {"DTSTART;VALUE=DATE:20260105\r\nSTATUS:CANCELLED\r\n", Verdict::kSkipped,
       "a cancelled event"},
      {"DTSTART;VALUE=DATE:20260105\r\nRECURRENCE-ID;VALUE=DATE:20260105\r\n", Verdict::kSkipped,
       "a changed occurrence of a repeating event (RECURRENCE-ID)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines));
    const Occasions occasions = read_icalendar_occasions(calendar_of(c.lines));
    EXPECT_TRUE(occasions.occasions.empty());
    // An event that cannot be kept is reported once, and the reads of reports[0] below depend on
    // there being one.
    ASSERT_EQ(occasions.reports.size(), 1U);
    EXPECT_EQ(occasions.reports[0].line, 3);
    EXPECT_EQ(occasions.reports[0].verdict, c.verdict);
    // The reason opens with the event's SUMMARY in quotes, so that the user can find it by name as
    // well as by line.
    EXPECT_TRUE(occasions.reports[0].reason.starts_with("\"Boda\": "))
        << occasions.reports[0].reason;
    // Only the end is compared, which leaves room for further words between the name and the
    // reason.
    EXPECT_TRUE(occasions.reports[0].reason.ends_with(c.reason)) << occasions.reports[0].reason;
  }
}

TEST(ICalendarReader, SkipsWhatIsNoEventAndNamesEachByItsLine) {
  const std::string bytes =
      "BEGIN:VCALENDAR\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Europe/Madrid\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
      "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"  // 2-9
      "BEGIN:VTODO\r\nSUMMARY:Task\r\nEND:VTODO\r\n"                                 // 10
      "BEGIN:VEVENT\r\nSUMMARY:First\r\nDTSTART;VALUE=DATE:20261225\r\n"             // 13
      "BEGIN:VALARM\r\nTRIGGER:PT9H\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VJOURNAL\r\nSUMMARY:Diary\r\nEND:VJOURNAL\r\n"  // 21
      "BEGIN:VFREEBUSY\r\nEND:VFREEBUSY\r\n"                 // 24
      "END:VCALENDAR\r\n"
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Second\r\nDTSTART;VALUE=DATE:20261226\r\n"
      "END:VEVENT\r\nEND:VCALENDAR\r\n";  // a second calendar in the same file, its event on 28
  const Occasions occasions = read_icalendar_occasions(bytes);
  ASSERT_EQ(occasions.occasions.size(), 2U);
  EXPECT_EQ(occasions.occasions[0].text, "First");
  EXPECT_EQ(occasions.occasions[0].line, 13);
  EXPECT_EQ(occasions.occasions[1].text, "Second");
  EXPECT_EQ(occasions.occasions[1].line, 28);
  // Three reports: the task, the journal entry and the busy times, in the order of the file.
  ASSERT_EQ(occasions.reports.size(), 3U);
  EXPECT_EQ(occasions.reports[0].line, 10);
  // Compared whole: unlike an event's reason, this one does not quote the SUMMARY, although the
  // task has one.
  EXPECT_EQ(occasions.reports[0].reason, "a task (VTODO)");
  EXPECT_EQ(occasions.reports[1].line, 21);
  EXPECT_EQ(occasions.reports[1].reason, "a journal entry (VJOURNAL)");
  EXPECT_EQ(occasions.reports[2].line, 24);
  EXPECT_EQ(occasions.reports[2].reason, "busy times (VFREEBUSY)");
  for (const ItemReport& report : occasions.reports)
    EXPECT_EQ(report.verdict, Verdict::kSkipped);
}

// The wording depends on what is open. An END whose component is open further out names the inner
// BEGIN that has not ended; an END with no open component of its name is "without its BEGIN", even
// inside an event, as END:VTODO is.
TEST(ICalendarReader, FailsAsAWholeOnAComponentThatDoesNotEndOrAnEndOfNone) {
  struct Case {
    std::string_view bytes;
    std::string_view failure;
  };
  const Case cases[] = {
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:a\r\nEND:VCALENDAR\r\n",
       "line 4: END:VCALENDAR where BEGIN:VEVENT of line 2 has not ended"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:a\r\n",
       "line 1: BEGIN:VCALENDAR does not end (no END:VCALENDAR)"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:a\r\nBEGIN:VEVENT\r\nSUMMARY:b\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n",
       "line 7: END:VCALENDAR where BEGIN:VEVENT of line 2 has not ended"},
      // libical would end the calendar at the stray END and lose the event behind it.
      {"BEGIN:VCALENDAR\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART:20270101\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n",
       "line 2: END:VEVENT without its BEGIN"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20270101\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
       "line 4: END:VTODO without its BEGIN"},
      {"BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nEND:VCALENDAR\r\n",
       "line 3: END:VCALENDAR without its BEGIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    const Occasions occasions = read_icalendar_occasions(c.bytes);
    EXPECT_EQ(occasions.failure, c.failure);
    // Nothing is taken from a damaged file, not even an event that is complete in itself, as the
    // one behind the stray END is.
    EXPECT_TRUE(occasions.occasions.empty());
  }
}

}  // namespace
}  // namespace calendars
