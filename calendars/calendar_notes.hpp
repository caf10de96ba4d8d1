// Notes from other calendars and address books: the bytes of one iCalendar or vCard input (told
// apart by their content) as the records the list takes, each item that gives no note or a
// changed one reported with its line and reason; and the rule by which a note is already there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendars/occasions.hpp"
#include "store/note_rec.hpp"
#include "values/national.hpp"

namespace calendars {

struct CalendarNote {
  int line = 0;  // of the item in the input
  store::NOTE_REC record;
};

struct CalendarReading {
  // In the order of the input: records as the note form makes them (NOTE_DAY through the date
  // picture of the settings), aged as loading ages them on day today, ready for LIST_ADD.
  std::vector<CalendarNote> notes;
  // Refused, skipped and changed items, in the order of their lines.
  std::vector<ItemReport> reports;
  // Why the input as a whole cannot be read (it is neither an iCalendar nor a vCard file, is
  // not UTF-8 text, or a component of it does not end); nothing of it is then taken.
  std::string failure;
};

// The notes of one input: a pure function of its bytes, today's day number and the settings.
// name is the input's name in the failure's text. A VEVENT gives a one-time note ("S") on the
// day of its start, or with a yearly rule a permanent one ("P") from it; a one-time event of a
// past day is skipped, as loading would drop it. A vCard gives a permanent note for its BDAY
// ("Cumple de NAME") and its ANNIVERSARY ("Aniversario de NAME"); one without a year from this
// year's day. SUMMARY is the text, DESCRIPTION the comment, both in code page 437 with closest
// letters, cut to 38 characters.
CalendarReading read_calendar_notes(
    std::string_view name, std::string_view bytes, std::int32_t today,
    const values::NationalSettings& settings = values::built_in_settings());

// The report as a line for standard error: "NAME:LINE: refused: REASON" (without a line for
// the input as a whole).
std::string report_line(std::string_view name, const ItemReport& report);

// The same note: the same date, the same kind (one-time, or permanent whatever the letter) and
// the same text, trailing blanks aside; the comments do not count.
bool same_note(const store::NOTE_REC& a, const store::NOTE_REC& b);
// What same_note compares, as one text: equal for the same note, and only for it (a key for
// finding many notes among many).
std::string note_identity(const store::NOTE_REC& note);

}  // namespace calendars
