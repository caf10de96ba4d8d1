// The iCalendar writer. A yearly event on 29 February comes back on day 60 of each year, which
// is 29 February in a leap year and 1 March in a common one, as the list shows it; the rule is
// plain RFC 5545, which every calendar reads.
#include "app/icalendar.hpp"

#include <cstdio>

#include "values/dates.hpp"

namespace app {
namespace {

constexpr std::size_t kLineOctets = 75;

bool continues_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::string date_value(std::int32_t day_number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(values::YEAR(day_number)),
                static_cast<int>(values::MONTH(day_number)),
                static_cast<int>(values::DAY(day_number)));
  return text;
}

std::string utc_value(const platform::UtcTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

bool on_leap_day(std::int32_t day_number) {
  return values::MONTH(day_number) == 2 && values::DAY(day_number) == 29;
}

// A display alarm at 09:00 of the event's day, as the program itself reminds in the morning: nine
// hours after the start of an all-day event, which a calendar takes in its own time zone.
void append_alarm(std::string& out, const CalendarEvent& event) {
  append_content_line(out, "BEGIN:VALARM");
  append_content_line(out, "ACTION:DISPLAY");
  append_content_line(out, "DESCRIPTION:" + escaped_text(event.summary));
  append_content_line(out, "TRIGGER:PT9H");
  append_content_line(out, "END:VALARM");
}

void append_event(std::string& out, const CalendarEvent& event, const std::string& stamp) {
  append_content_line(out, "BEGIN:VEVENT");
  append_content_line(out, "UID:" + escaped_text(event.uid));
  append_content_line(out, "DTSTAMP:" + stamp);
  append_content_line(out, "DTSTART;VALUE=DATE:" + date_value(event.start));
  if (event.yearly)
    append_content_line(
        out, on_leap_day(event.start) ? "RRULE:FREQ=YEARLY;BYYEARDAY=60" : "RRULE:FREQ=YEARLY");
  append_content_line(out, "SUMMARY:" + escaped_text(event.summary));
  if (!event.description.empty())
    append_content_line(out, "DESCRIPTION:" + escaped_text(event.description));
  if (event.alarm) append_alarm(out, event);
  append_content_line(out, "END:VEVENT");
}

}  // namespace

std::string escaped_text(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void append_content_line(std::string& out, std::string_view line) {
  // The first line holds 75 octets, each further one a blank and 74.
  std::size_t room = kLineOctets;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && continues_character(line[cut]))
      --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    room = kLineOctets - 1;
  }
  out.append(line);
  out += "\r\n";
}

std::string icalendar(const std::vector<CalendarEvent>& events, const platform::UtcTime& stamp,
                      std::string_view version) {
  std::string out;
  append_content_line(out, "BEGIN:VCALENDAR");
  append_content_line(out, "VERSION:2.0");
  append_content_line(out,
                      "PRODID:-//the agendor9 authors//agendor9 " + std::string(version) + "//ES");
  append_content_line(out, "CALSCALE:GREGORIAN");
  const std::string stamp_value = utc_value(stamp);
  for (const CalendarEvent& event : events)
    append_event(out, event, stamp_value);
  append_content_line(out, "END:VCALENDAR");
  return out;
}

}  // namespace app
