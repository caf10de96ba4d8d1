// The iCalendar writer. A yearly event on 29 February carries RFC 7529's Gregorian rule with
// SKIP=FORWARD, so that a calendar shows it on 1 March in a common year as the list does. Each
// content line is put together in the output itself and folded there only when it is long: an
// export of every note makes no text of its own per line.
#include "app/icalendar.hpp"

#include <cstdio>

#include "forms/dates.hpp"

namespace app {
namespace {

constexpr std::size_t kLineOctets = 75;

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

// A content line of the name and the text, escaped.
void append_text_line(std::string& out, std::string_view name, std::string_view text) {
  const std::size_t start = out.size();
  out += name;
  append_escaped(out, text);
  end_content_line(out, start);
}

// The digits of the number, as many as the width holds, from the last one backwards.
void put_digits(char* at, int width, int number) {
  for (int i = width - 1; i >= 0; --i, number /= 10)
    at[i] = static_cast<char>('0' + number % 10);
}

struct DateValue {
  char digits[8];
  std::string_view text() const { return {digits, sizeof digits}; }
};

DateValue date_value(std::int32_t day_number) {
  DateValue value{};
  put_digits(value.digits, 4, forms::YEAR(day_number));
  put_digits(value.digits + 4, 2, forms::MONTH(day_number));
  put_digits(value.digits + 6, 2, forms::DAY(day_number));
  return value;
}

bool on_leap_day(std::int32_t day_number) {
  return forms::MONTH(day_number) == 2 && forms::DAY(day_number) == 29;
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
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
  append_content_line(out, "BEGIN:VEVENT");
  append_text_line(out, "UID:", event.uid);
  append_content_line(out, "DTSTAMP:", stamp);
  append_content_line(out, "DTSTART;VALUE=DATE:", date_value(event.start).text());
  if (event.yearly)
    append_content_line(out, on_leap_day(event.start)
                                 ? "RRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD"
                                 : "RRULE:FREQ=YEARLY");
  append_text_line(out, "SUMMARY:", event.summary);
  if (!event.description.empty()) append_text_line(out, "DESCRIPTION:", event.description);
  append_content_line(out, "END:VEVENT");
}

void append_calendar_end(std::string& out) {
  append_content_line(out, "END:VCALENDAR");
}

}  // namespace app
