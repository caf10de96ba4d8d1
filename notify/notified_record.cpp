// The record's lines: the day as an ISO date, so that the file reads well to a user who looks
// into it, then the UID, which holds no blank.
#include "notify/notified_record.hpp"

#include <cstdio>

#include "values/dates.hpp"

namespace notify {
namespace {

// The day of "YYYY-MM-DD", or 0 when the text is no date of the calendar.
std::int32_t day_of(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return 0;
  auto number = [&date](std::size_t from, std::size_t digits) {
    int value = 0;
    for (std::size_t i = from; i < from + digits; ++i) {
      if (date[i] < '0' || date[i] > '9') return -1;
      value = value * 10 + (date[i] - '0');
    }
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  // A year below 100 would stand for one of the 1900s.
  if (year < 100 || !values::valid_date(month, day, year)) return 0;
  return values::DATE(month, day, year);
}

std::string date_of(std::int32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(values::YEAR(day)),
                static_cast<int>(values::MONTH(day)), static_cast<int>(values::DAY(day)));
  return text;
}

bool is_uid(std::string_view uid) {
  if (uid.empty()) return false;
  for (char c : uid)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

}  // namespace

NotifiedRecord NotifiedRecord::from_text(std::string_view text) {
  NotifiedRecord record;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    const std::int32_t day = day_of(line.substr(0, blank));
    const std::string_view uid = line.substr(blank + 1);
    if (day != 0 && is_uid(uid)) record.add(day, std::string(uid));
  }
  return record;
}

std::string NotifiedRecord::text() const {
  std::string text;
  for (const auto& [day, uid] : occurrences_) {
    text += date_of(day);
    text += ' ';
    text += uid;
    text += '\n';
  }
  return text;
}

bool NotifiedRecord::holds(std::int32_t day, const std::string& uid) const {
  return occurrences_.contains({day, uid});
}

void NotifiedRecord::add(std::int32_t day, const std::string& uid) {
  occurrences_.emplace(day, uid);
}

void NotifiedRecord::forget_before(std::int32_t today) {
  std::erase_if(occurrences_, [today](const auto& occurrence) { return occurrence.first < today; });
}

}  // namespace notify
