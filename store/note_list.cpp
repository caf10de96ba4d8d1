// The ordered list of notes: a binary search for the place of each new entry, behind the
// entries of equal date, and the loading of a whole file by one stable sort (a counting sort
// by day number when every date is one).
#include "store/note_list.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>
#include <vector>

namespace store {
namespace {

bool date_before(const NOTE_REC& a, const NOTE_REC& b) {
  return forms::compare(a.NOTE_DATE(), b.NOTE_DATE()) < 0;
}

// Moves the records so that place k holds the record that was at order[k]; order is used up.
void permute(std::deque<NOTE_REC>& records, std::vector<std::uint16_t>& order) {
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    const NOTE_REC held = records[start];
    std::size_t place = start;
    while (order[place] != start) {
      const std::size_t from = order[place];
      records[place] = records[from];
      order[place] = static_cast<std::uint16_t>(place);
      place = from;
    }
    records[place] = held;
    order[place] = static_cast<std::uint16_t>(place);
  }
}

// A date of five digits as its day number; -1 for any other text.
int five_digit_day(std::string_view date) {
  int day = 0;
  for (char c : date) {
    if (c < '0' || c > '9') return -1;
    day = day * 10 + (c - '0');
  }
  return date.size() == 5 ? day : -1;
}

// The stable order by dates that are all five-digit day numbers, as they are in every file the
// program writes: a counting sort over the days between the first and the last, linear in the
// notes and the days. Five digits compare as text as their numbers do.
std::vector<std::uint16_t> counting_order(const std::deque<NOTE_REC>& records,
                                          const std::vector<int>& days) {
  const auto [first, last] = std::minmax_element(days.begin(), days.end());
  // Where each day's notes begin, counted from the day before the first.
  std::vector<std::uint16_t> begins(static_cast<std::size_t>(*last - *first) + 2, 0);
  for (int day : days)
    ++begins[static_cast<std::size_t>(day - *first) + 1];
  for (std::size_t d = 1; d < begins.size(); ++d)
    begins[d] = static_cast<std::uint16_t>(begins[d] + begins[d - 1]);
  std::vector<std::uint16_t> order(records.size());
  for (std::size_t i = 0; i < days.size(); ++i)
    order[begins[static_cast<std::size_t>(days[i] - *first)]++] = static_cast<std::uint16_t>(i);
  return order;
}

// Any other dates (blank, cut short, not digits: a damaged or hand-edited file) compare as text
// character by character on their unsigned codes, so the five characters read as one big-endian
// number are the sort key; the place in the file below them keeps equal dates in file order.
std::vector<std::uint16_t> comparison_order(const std::deque<NOTE_REC>& records) {
  std::vector<std::uint64_t> keys(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::uint64_t key = 0;
    for (char c : records[i].NOTE_DATE())
      key = key << 8 | static_cast<unsigned char>(c);
    keys[i] = key << 16 | i;
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::uint16_t> order(records.size());
  for (std::size_t k = 0; k < keys.size(); ++k)
    order[k] = static_cast<std::uint16_t>(keys[k] & 0xFFFF);
  return order;
}

std::vector<std::uint16_t> stable_order_by_date(const std::deque<NOTE_REC>& records) {
  std::vector<int> days(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    days[i] = five_digit_day(records[i].NOTE_DATE());
    if (days[i] < 0) return comparison_order(records);
  }
  return counting_order(records, days);
}

}  // namespace

std::string NoteList::LIST_ADD() {
  if (LIST_COUNT() >= kMaxEntries) return std::string(kInsufficientMemory);
  auto place = std::upper_bound(entries_.begin(), entries_.end(), buffer_, date_before);
  try {
    place = entries_.insert(place, buffer_);
  } catch (const std::bad_alloc&) {
    return std::string(kInsufficientMemory);
  }
  current_ = static_cast<int>(place - entries_.begin()) + 1;
  return {};
}

std::string NoteList::LIST_GET(int n) {
  if (n < 1 || n > LIST_COUNT()) {
    current_ = 0;
    return std::string(kEntryNotFound);
  }
  buffer_ = entry(n);
  current_ = n;
  return {};
}

std::string NoteList::LIST_DELETE() {
  if (current_ == 0) return std::string(kEntryNotAvailable);
  entries_.erase(entries_.begin() + (current_ - 1));
  current_ = 0;
  return {};
}

void NoteList::CLEAR_REC() {
  buffer_ = NOTE_REC{};
}

void NoteList::add_all(std::deque<NOTE_REC>& records) {
  assert(entries_.empty() && "the records of the file go into an empty list");
  assert(records.size() <= static_cast<std::size_t>(kMaxEntries) && "positions are 16-bit");
  if (records.empty()) return;
  // Inserting each behind the entries of its date is a stable sort by date: order[k] is the
  // place in the file of the record that goes to place k.
  std::vector<std::uint16_t> order = stable_order_by_date(records);
  const std::size_t last = records.size() - 1;
  current_ = static_cast<int>(std::find(order.begin(), order.end(), last) - order.begin()) + 1;
  entries_.swap(records);
  permute(entries_, order);
}

}  // namespace store
