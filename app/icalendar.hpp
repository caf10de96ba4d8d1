// The notes as an iCalendar file (RFC 5545): one all-day event a note, a yearly rule for the
// permanent ones, a display alarm each, texts escaped, content lines folded at 75 octets, UTF-8
// with CR LF.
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
  std::string uid;
  bool alarm = false;  // a display alarm at 09:00 of each of its days
};

// The text escaped for a TEXT value: backslash, semicolon, comma and line end.
std::string escaped_text(std::string_view text);
// Appends the content line folded into lines of at most 75 octets, each ended by CR LF and
// each fold begun with a blank, never inside a UTF-8 character.
void append_content_line(std::string& out, std::string_view line);
// The whole calendar of the events, stamped with the time it was made.
std::string icalendar(const std::vector<CalendarEvent>& events, const platform::UtcTime& stamp,
                      std::string_view version);

}  // namespace app
