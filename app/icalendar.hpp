// The notes as an iCalendar file (RFC 5545): one all-day event a note, a yearly rule for the
// permanent ones, a display alarm each, texts escaped, content lines folded at 75 octets, UTF-8
// with CR LF. The
// calendar is appended piece by piece, so that its writer can send each block as it is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell_run.hpp"

namespace app {

struct CalendarEvent {
  std::int32_t start = 0;   // the day number of its (first) day
  bool yearly = false;      // comes back every year on its month and day
  std::string summary;      // UTF-8
  std::string description;  // UTF-8; no DESCRIPTION when empty
  std::string uid;          // letters, digits, '-' and '@': nothing to escape
  bool alarm = false;       // a display alarm at 09:00 of each of its days
};

// Appends the text escaped for a TEXT value: backslash, semicolon, comma and line end.
void append_escaped(std::string& out, std::string_view text);
// Appends the content line folded into lines of at most 75 octets, each ended by CR LF and
// each fold begun with a blank, never inside a UTF-8 character.
void append_content_line(std::string& out, std::string_view line);
// The time as a UTC date-time value (20261230T101500Z).
std::string utc_value(const platform::UtcTime& time);

// The calendar's lines before its events, each event (stamped with the time the calendar was
// made, as utc_value gives it), and its last line: a writer that sends each block as it is made
// puts the calendar together so.
void append_calendar_start(std::string& out, std::string_view version);
void append_event(std::string& out, const CalendarEvent& event, std::string_view stamp);
void append_calendar_end(std::string& out);
// The whole calendar of the events, stamped with the time it was made.
std::string icalendar(const std::vector<CalendarEvent>& events, const platform::UtcTime& stamp,
                      std::string_view version);

}  // namespace app
