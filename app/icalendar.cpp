// The iCalendar writer. A yearly event on 29 February comes back on day 60 of each year, which is
// 29 February in a leap year and 1 March in a common one, as the list shows it; the rule is plain
// RFC 5545, which every calendar reads. Each content line is put together in the output itself and
// folded there only when it is long: an export of every note makes no text of its own per line.
#include "app/icalendar.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "values/dates.hpp"

namespace app {
namespace {

constexpr std::size_t kLineOctets = 75;

// Where the first character that a TEXT value escapes lies (backslash, semicolon, comma, line
// end); the size when there is none. Eight at a time where the processor stores the lowest
// address first: a zero byte sets its top bit in (word - 1 each) & ~word, and the lowest such
// byte is exact; a character sought gives a zero byte in the word xor that character.
std::size_t first_escaped(std::string_view text) {
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kEach = 0x0101010101010101;
    const auto zero_bytes = [](std::uint64_t word) {
      return (word - kEach) & ~word & 0x80 * kEach;
    };
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, sizeof word);
      const std::uint64_t found = zero_bytes(word ^ '\\' * kEach) | zero_bytes(word ^ ';' * kEach) |
                                  zero_bytes(word ^ ',' * kEach) | zero_bytes(word ^ '\n' * kEach);
      if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
  }
  while (at < text.size() && text[at] != '\\' && text[at] != ';' && text[at] != ',' &&
         text[at] != '\n')
    ++at;
  return at;
}

bool continues_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Folds the content line that fills out from start on, and ends it. The first line holds 75
// octets, each further one a blank and 74.
void end_content_line(std::string& out, std::size_t start) {
  if (out.size() - start > kLineOctets) {
    const std::string whole = out.substr(start);
    std::string_view line = whole;
    out.resize(start);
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
  }
  out += "\r\n";
}

// A content line of the name and the value as it is.
void append_content_line(std::string& out, std::string_view name, std::string_view value) {
  const std::size_t start = out.size();
  out += name;
  out += value;
  end_content_line(out, start);
}

// The digits of the number, as many as the width holds, from the last one backwards.
void put_digits(char* at, int width, int number) {
  for (int i = width - 1; i >= 0; --i, number /= 10)
    at[i] = static_cast<char>('0' + number % 10);
}

// The event's first day as its year, month and day: taken apart once for the event's lines.
struct EventDay {
  int year;
  int month;
  int day;
};

EventDay event_day(std::int32_t start) {
  return {static_cast<int>(values::YEAR(start)), static_cast<int>(values::MONTH(start)),
          static_cast<int>(values::DAY(start))};
}

struct DateValue {
  char digits[8];
  std::string_view text() const { return {digits, sizeof digits}; }
};

DateValue date_value(const EventDay& day) {
  DateValue value{};
  put_digits(value.digits, 4, day.year);
  put_digits(value.digits + 4, 2, day.month);
  put_digits(value.digits + 6, 2, day.day);
  return value;
}

bool on_leap_day(const EventDay& day) {
  return day.month == 2 && day.day == 29;
}

// A content line of the name and the text, escaped; where the line holds its value whole
// (unfolded), escaped_at and escaped_size tell where, so that it may be copied for the alarm.
void append_text_line(std::string& out, std::string_view name, std::string_view text,
                      std::size_t& escaped_at, std::size_t& escaped_size) {
  const std::size_t start = out.size();
  out += name;
  append_escaped(out, text);
  const std::size_t line_size = out.size() - start;
  escaped_at = start + name.size();
  escaped_size = line_size <= kLineOctets ? line_size - name.size() : 0;
  end_content_line(out, start);
}

// A display alarm at 09:00 of the event's day, as the program itself reminds in the morning: nine
// hours after the start of an all-day event, which a calendar takes in its own time zone. Its
// description is the summary, escaped: copied from the summary's line when that is not folded.
void append_alarm(std::string& out, const CalendarEvent& event, std::size_t escaped_at,
                  std::size_t escaped_size) {
  out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\n";
  const std::size_t start = out.size();
  out += "DESCRIPTION:";
  if (escaped_size > 0 || event.summary.empty()) {
    // By places, not pointers: the output may move as it grows.
    const std::size_t at = out.size();
    out.append(escaped_size, ' ');
    std::memcpy(out.data() + at, out.data() + escaped_at, escaped_size);
  } else {
    append_escaped(out, event.summary);
  }
  end_content_line(out, start);
  out += "TRIGGER:PT9H\r\nEND:VALARM\r\n";
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  // The characters between two that are escaped go in at once.
  for (std::size_t at = 0;;) {
    const std::size_t special = at + first_escaped(text.substr(at));
    out.append(text.substr(at, special - at));
    if (special == text.size()) return;
    out += '\\';
    out += text[special] == '\n' ? 'n' : text[special];
    at = special + 1;
  }
}

void append_content_line(std::string& out, std::string_view line) {
  append_content_line(out, line, {});
}

std::string utc_value(const platform::UtcTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

void append_calendar_start(std::string& out, std::string_view version) {
  append_content_line(out, "BEGIN:VCALENDAR");
  append_content_line(out, "VERSION:2.0");
  const std::size_t start = out.size();
  out += "PRODID:-//the agendor9 authors//agendor9 ";
  out += version;
  out += "//ES";
  end_content_line(out, start);
  append_content_line(out, "CALSCALE:GREGORIAN");
}

void append_event(std::string& out, const CalendarEvent& event, std::string_view stamp) {
  const EventDay day = event_day(event.start);
  // These lines are never longer than 75 octets: they go in whole. (A UID is at most 31
  // octets, a stamp 16.)
  out += "BEGIN:VEVENT\r\nUID:";
  out += event.uid;
  out += "\r\nDTSTAMP:";
  out += stamp;
  out += "\r\nDTSTART;VALUE=DATE:";
  out += date_value(day).text();
  if (event.yearly)
    out += on_leap_day(day) ? "\r\nRRULE:FREQ=YEARLY;BYYEARDAY=60" : "\r\nRRULE:FREQ=YEARLY";
  out += "\r\n";
  std::size_t escaped_at = 0, escaped_size = 0;
  append_text_line(out, "SUMMARY:", event.summary, escaped_at, escaped_size);
  if (!event.description.empty()) {
    std::size_t unused_at = 0, unused_size = 0;
    append_text_line(out, "DESCRIPTION:", event.description, unused_at, unused_size);
  }
  if (event.alarm) append_alarm(out, event, escaped_at, escaped_size);
  out += "END:VEVENT\r\n";
}

void append_calendar_end(std::string& out) {
  append_content_line(out, "END:VCALENDAR");
}

std::string icalendar(const std::vector<CalendarEvent>& events, const platform::UtcTime& stamp,
                      std::string_view version) {
  std::string out;
  append_calendar_start(out, version);
  const std::string stamp_value = utc_value(stamp);
  for (const CalendarEvent& event : events)
    append_event(out, event, stamp_value);
  append_calendar_end(out);
  return out;
}

}  // namespace app
