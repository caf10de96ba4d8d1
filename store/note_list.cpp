// The ordered list of notes: the records stay where they were put, and an index holds their
// order; a binary search finds the place of each new entry, behind the entries of equal date;
// a whole file loads by one stable sort of the index (a counting sort by day number when every
// date is one).
#include "store/note_list.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>
#include <vector>

namespace store {
namespace {

using Order = std::vector<std::uint32_t>;

bool date_before(const NOTE_REC& a, const NOTE_REC& b) {
  return forms::compare(a.NOTE_DATE(), b.NOTE_DATE()) < 0;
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
Order counting_order(const std::deque<NOTE_REC>& records, const std::vector<int>& days) {
  const auto [first, last] = std::minmax_element(days.begin(), days.end());
  // Where each day's notes begin, counted from the day before the first.
  Order begins(static_cast<std::size_t>(*last - *first) + 2, 0);
  for (int day : days)
    ++begins[static_cast<std::size_t>(day - *first) + 1];
  for (std::size_t d = 1; d < begins.size(); ++d)
    begins[d] = static_cast<std::uint16_t>(begins[d] + begins[d - 1]);
  Order order(records.size());
  for (std::size_t i = 0; i < days.size(); ++i)
    order[begins[static_cast<std::size_t>(days[i] - *first)]++] = static_cast<std::uint32_t>(i);
  return order;
}

// Any other dates (blank, cut short, not digits: a damaged or hand-edited file) compare as text
// character by character on their unsigned codes, so the five characters read as one big-endian
// number are the sort key; the place in the file below them keeps equal dates in file order.
Order comparison_order(const std::deque<NOTE_REC>& records) {
  std::vector<std::uint64_t> keys(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::uint64_t key = 0;
    for (char c : records[i].NOTE_DATE())
      key = key << 8 | static_cast<unsigned char>(c);
    keys[i] = key << 16 | i;
  }
  std::sort(keys.begin(), keys.end());
  Order order(records.size());
  for (std::size_t k = 0; k < keys.size(); ++k)
    order[k] = static_cast<std::uint32_t>(keys[k] & 0xFFFF);
  return order;
}

Order stable_order_by_date(const std::deque<NOTE_REC>& records) {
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
  const auto place = std::upper_bound(order_.begin(), order_.end(), buffer_,
                                      [this](const NOTE_REC& added, std::uint32_t slot) {
                                        return date_before(added, records_[slot]);
                                      });
  const std::size_t position = static_cast<std::size_t>(place - order_.begin());
  const bool reused = !free_slots_.empty();
  const std::uint32_t slot =
      reused ? free_slots_.back() : static_cast<std::uint32_t>(records_.size());
  try {
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(position), slot);
  } catch (const std::bad_alloc&) {
    return std::string(kInsufficientMemory);
  }
  try {
    if (reused)
      records_[slot] = buffer_;
    else
      records_.push_back(buffer_);
  } catch (const std::bad_alloc&) {
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
    return std::string(kInsufficientMemory);
  }
  if (reused) free_slots_.pop_back();
  current_ = static_cast<int>(position) + 1;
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
  const auto place = order_.begin() + (current_ - 1);
  const std::uint32_t slot = *place;
  order_.erase(place);
  current_ = 0;
  try {
    free_slots_.push_back(slot);
  } catch (const std::bad_alloc&) {
    // The record's place is not used again: the list still holds what it should.
  }
  return {};
}

void NoteList::CLEAR_REC() {
  buffer_ = NOTE_REC{};
}

void NoteList::add_all(std::deque<NOTE_REC>& records) {
  assert(order_.empty() && records_.empty() && "the records of the file go into an empty list");
  assert(records.size() <= static_cast<std::size_t>(kMaxEntries) && "positions are 16-bit");
  if (records.empty()) return;
  // Inserting each behind the entries of its date is a stable sort by date: the order holds,
  // for each place, the place in the file of the record that goes there. No record moves.
  order_ = stable_order_by_date(records);
  const std::uint32_t last = static_cast<std::uint32_t>(records.size() - 1);
  current_ = static_cast<int>(std::find(order_.begin(), order_.end(), last) - order_.begin()) + 1;
  records_.swap(records);
}

}  // namespace store
