// The notes file's lines in date order, as the floors order them: the program's own way (every
// line's end found, its date's five digits read, one stable counting sort by day), with the
// least else. The floors run only on the report's files, whose every date is five digits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

struct SortedLines {
  // Where each line starts, in date order (lines of equal date in file order).
  std::vector<std::uint32_t> starts;
  // False when a date is not five digits: the floor has nothing to compare then.
  bool five_digit_dates = true;
};

// The day number of the five digits at the place; -1 when they are not digits.
inline int five_digits(std::string_view notes, std::size_t at) {
  if (at + 5 > notes.size()) return -1;
  int day = 0;
  for (std::size_t i = at; i < at + 5; ++i) {
    const unsigned digit = static_cast<unsigned char>(notes[i]) - unsigned{'0'};
    if (digit > 9) return -1;
    day = day * 10 + static_cast<int>(digit);
  }
  return day;
}

// The line that starts at the place, without its CR LF.
inline std::string_view line_at(std::string_view notes, std::size_t start) {
  const void* found = std::memchr(notes.data() + start, '\n', notes.size() - start);
  std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - notes.data())
                          : notes.size();
  if (end > start && notes[end - 1] == '\r') --end;
  return notes.substr(start, end - start);
}

inline SortedLines sorted_lines(std::string_view notes) {
  SortedLines sorted;
  std::vector<std::uint32_t> starts;
  std::vector<int> days;
  starts.reserve(notes.size() / 40);
  days.reserve(notes.size() / 40);
  for (std::size_t start = 0; start < notes.size();) {
    const int day = five_digits(notes, start);
    if (day < 0) {
      sorted.five_digit_dates = false;
      return sorted;
    }
    starts.push_back(static_cast<std::uint32_t>(start));
    days.push_back(day);
    const void* end = std::memchr(notes.data() + start, '\n', notes.size() - start);
    start = end ? static_cast<std::size_t>(static_cast<const char*>(end) - notes.data()) + 1
                : notes.size();
  }
  if (days.empty()) return sorted;
  const auto [first, last] = std::minmax_element(days.begin(), days.end());
  std::vector<std::uint32_t> begins(static_cast<std::size_t>(*last - *first) + 2, 0);
  for (int day : days)
    ++begins[static_cast<std::size_t>(day - *first) + 1];
  for (std::size_t d = 1; d < begins.size(); ++d)
    begins[d] += begins[d - 1];
  sorted.starts.resize(starts.size());
  for (std::size_t i = 0; i < days.size(); ++i)
    sorted.starts[begins[static_cast<std::size_t>(days[i] - *first)]++] = starts[i];
  return sorted;
}
