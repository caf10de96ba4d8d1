// The sides as the reconciliation sees them: a note's digest moves with what its event says, not
// with the year a yearly one has reached; a file's reading (a note, nothing to say, left alone)
// and its UID.
#include "sync/sides.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/shell_modes.hpp"
#include "values/dates.hpp"

namespace vdir_sync {
namespace {

// Checks both ways into the reconciliation: note_events() and note_side() for a note, read_file()
// for a file. Notes start as data-file lines that record() lays into a NOTE_REC; files start as
// iCalendar text that calendar() and event() wrap around a few properties. Today is fixed at 30
// December 2026, so what is past and what is to come do not depend on the day the test runs.
const std::int32_t kToday = values::DATE(12, 30, 2026);

// Fills the record by position, so a line must keep the field widths: "82907PDEC 25, SABNavidad"
// is 82907, P, the eleven characters "DEC 25, SAB", then the text.
store::NOTE_REC record(std::string_view line) {
  store::NOTE_REC note;
  values::assign(note.all(), line);
  return note;
}

TEST(Sides, ANotesDigestFollowsItsEventButNotTheYearItHasReached) {
  // Returns the whole NoteSide, so that identity and due_once can be checked too. One note must
  // give exactly one event.
  const auto digest = [](std::string_view line) {
    const store::NOTE_REC note = record(line);
    const std::vector<NoteEvent> made = note_events({note}, kToday);
    EXPECT_EQ(made.size(), 1u);
    return note_side(note, made.front().event);
  };
  const NoteSide christmas = digest("82907PDEC 25, SABNavidad");
  // The day number is 366 higher and the weekday differs, but the yearly event is the same 25
  // December. Were the digest to move, the note would look changed with every year it reaches.
  EXPECT_EQ(digest("83273PDEC 25, LUNNavidad").digest, christmas.digest);  // a year on
  EXPECT_NE(digest("83273PDEC 25, LUNNavidad").identity, "");
  EXPECT_NE(digest("82907PDEC 25, SABNavidad en casa").digest, christmas.digest);
  EXPECT_NE(digest("82906PDEC 24, VIENavidad").digest, christmas.digest);
  EXPECT_EQ(christmas.due_once, 0);
  const NoteSide once = digest("82907SDEC 25, SABNavidad");
  // Day and text are equal here; the kind alone, S for once against P for every year, has to
  // change the digest.
  EXPECT_NE(once.digest, christmas.digest);
  EXPECT_EQ(once.due_once, 82907);
  EXPECT_NE(digest("83273SDEC 25, LUNNavidad").digest, once.digest);  // another day
}

// The events must come as complete lines with their own CR LF, since END:VCALENDAR follows
// directly.
std::string calendar(const std::string& events) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//x\r\n" + events + "END:VCALENDAR\r\n";
}

std::string event(const std::string& lines) {
  return "BEGIN:VEVENT\r\nDTSTAMP:20261201T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

// A reason is expected for kNoNote alone; a skipped file has nothing to report. The UID is given
// even when the event cannot be a note, and of two events it is the first one's. The refused
// events lie in 2027, after today, so that they are not skipped as past instead.
TEST(Sides, AFileIsANoteNothingToSayOrLeftAloneWithItsReason) {
  const struct {
    const char* name;
    std::string bytes;
    // Empty when the file was read; otherwise the cause, which the reason must repeat.
    std::string read_failure;
    Reading reading;
    std::string uid;
    std::string reason;
  } cases[] = {
      {"a birthday",
       calendar(event("UID:a\r\nDTSTART;VALUE=DATE:19900415\r\nRRULE:FREQ=YEARLY\r\n"
                      "SUMMARY:Cumple de Ana\r\n")),
       "", Reading::kNote, "a", ""},
      {"a yearly event with a changed occurrence",
       calendar(event("UID:b\r\nDTSTART;VALUE=DATE:19900415\r\nRRULE:FREQ=YEARLY\r\n"
                      "SUMMARY:Cumple\r\n") +
                event("UID:b\r\nRECURRENCE-ID;VALUE=DATE:20270415\r\n"
                      "DTSTART;VALUE=DATE:20270416\r\nSUMMARY:Cumple\r\n")),
       "", Reading::kNote, "b", ""},
      {"an appointment of a past day",
       calendar(event("UID:c\r\nDTSTART;VALUE=DATE:20260101\r\nSUMMARY:Pasado\r\n")), "",
       Reading::kSkipped, "c", ""},
      {"a task", calendar("BEGIN:VTODO\r\nUID:d\r\nSUMMARY:Tarea\r\nEND:VTODO\r\n"), "",
       Reading::kSkipped, "", ""},
      {"a weekly event",
       calendar(event("UID:e\r\nDTSTART;VALUE=DATE:20270104\r\nRRULE:FREQ=WEEKLY\r\n"
                      "SUMMARY:Gimnasio\r\n")),
       "", Reading::kNoNote, "e",
       "\"Gimnasio\": it repeats weekly, and a note comes once or every year"},
      {"two events",
       calendar(event("UID:f\r\nDTSTART;VALUE=DATE:20270104\r\nSUMMARY:Uno\r\n") +
                event("UID:g\r\nDTSTART;VALUE=DATE:20270105\r\nSUMMARY:Dos\r\n")),
       "", Reading::kNoNote, "f", "it holds 2 events, and the sync takes one a file"},
      {"no calendar", "hola\r\n", "", Reading::kNoNote, "",
       "vdir/x.ics is neither an iCalendar file (BEGIN:VCALENDAR) nor a vCard file "
       "(BEGIN:VCARD)"},
      {"a file that cannot be read", "", "A LINK", Reading::kNoNote, "",
       "it cannot be read: A LINK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bare name goes into the side, while the longer path appears in messages, as in the
    // reason for "no calendar".
    const ReadFile file = read_file("x.ics", "vdir/x.ics", c.bytes, c.read_failure, kToday,
                                    values::built_in_settings());
    EXPECT_EQ(file.side.name, "x.ics");
    EXPECT_EQ(file.side.reading, c.reading);
    EXPECT_EQ(file.side.uid, c.uid);
    EXPECT_EQ(file.left_alone_reason, c.reason);
    if (c.reading == Reading::kNote) {
      EXPECT_EQ(file.side.same_note, calendars::note_identity(file.note));
    }
    // The digest is taken of the raw bytes, for files left alone too, so a later change to one can
    // be noticed. A file that could not be read has none.
    EXPECT_EQ(file.side.digest, c.read_failure.empty() ? app::digest_text(c.bytes) : "");
  }
}

}  // namespace
}  // namespace vdir_sync
