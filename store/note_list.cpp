// The ordered list of notes: the records' characters stay where they were put, and an index
// holds their order; a binary search finds the place of each new entry, behind the entries of
// equal date; a whole file loads by one stable sort of the index (a counting sort by day number
// when every date is one).
#include "store/note_list.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace store {
namespace {

bool date_before(std::string_view a, std::string_view b) {
  return values::compare(a, b) < 0;
}

// The number of a date's five characters, known to be digits.
int five_digits_value(const char* date) {
  int value = 0;
  for (std::size_t i = 0; i < 5; ++i)
    value = value * 10 + (date[i] - '0');
  return value;
}

}  // namespace

template <typename Visit>
void NoteList::for_each_kept(Visit visit) const {
  for (std::size_t block = 0; block < blocks_.size(); ++block) {
    const char* bytes = blocks_[block].get();
    const std::size_t end = block + 1 < blocks_.size() ? block_ends_[block] : used_;
    for (std::size_t at = 0; at < end; at += 1 + static_cast<unsigned char>(bytes[at]))
      visit(static_cast<std::uint32_t>(block * kBlockBytes + at), bytes + at + 1);
  }
}

// Every date a five-digit day number, as in every file the program writes: a counting sort over
// the days between the first and the last, linear in the notes and the days, in one walk over
// the records where they are kept (the days were counted as they came). Five digits compare as
// text as their numbers do.
void NoteList::order_by_days() {
  // Where each day's notes begin, in place of its count.
  std::uint16_t* begins = day_counts_.get();
  std::uint32_t notes_before = 0;
  for (auto day = static_cast<std::size_t>(first_day_); day <= static_cast<std::size_t>(last_day_);
       ++day) {
    const std::uint16_t count = begins[day];
    begins[day] = static_cast<std::uint16_t>(notes_before);
    notes_before += count;
  }
  order_.resize(static_cast<std::size_t>(unsorted_));
  std::size_t last_place = 0;
  for_each_kept([&](std::uint32_t address, const char* chars) {
    last_place = begins[static_cast<std::size_t>(five_digits_value(chars))]++;
    order_[last_place] = address;
  });
  current_ = static_cast<int>(last_place) + 1;
}

bool NoteList::make_places() {
  try {
    order_.reserve(std::max<std::size_t>(64, 2 * order_.capacity()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool NoteList::count_days() {
  day_counts_.reset(static_cast<std::uint16_t*>(std::calloc(kDayNumbers, sizeof(std::uint16_t))));
  return day_counts_ != nullptr;
}

// Any other dates (blank, cut short, not digits: a damaged or hand-edited file) compare as text
// character by character on their unsigned codes, so the five characters read as one big-endian
// number are the sort key; the place in the file below them keeps equal dates in file order.
void NoteList::order_by_text() {
  try {
    order_by_keys();
  } catch (const std::bad_alloc&) {
    // No room for the keys of the fast sort: the notes, all loaded, are sorted where the list's
    // order has room for them. The standard stable sort asks for its buffer without throwing
    // and does without one.
    order_.resize(static_cast<std::size_t>(unsorted_));
    std::size_t place = 0;
    for_each_kept([&](std::uint32_t address, const char*) { order_[place++] = address; });
    const std::uint32_t last = order_.back();
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
      return date_before(date_at(a), date_at(b));
    });
    current_ = static_cast<int>(std::find(order_.begin(), order_.end(), last) - order_.begin()) + 1;
  }
}

void NoteList::order_by_keys() {
  std::vector<std::uint32_t> addresses;
  addresses.reserve(static_cast<std::size_t>(unsorted_));
  for_each_kept([&](std::uint32_t address, const char*) { addresses.push_back(address); });
  std::vector<std::uint64_t> keys(addresses.size());
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    std::uint64_t key = 0;
    for (char c : date_at(addresses[i]))
      key = key << 8 | static_cast<unsigned char>(c);
    keys[i] = key << 16 | i;
  }
  std::sort(keys.begin(), keys.end());
  order_.resize(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::size_t place = keys[k] & 0xFFFF;
    order_[k] = addresses[place];
    if (place + 1 == addresses.size()) current_ = static_cast<int>(k) + 1;
  }
}

void NoteList::start_block() {
  if (!blocks_.empty()) block_ends_.push_back(static_cast<std::uint32_t>(used_));
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes + kRecordWidth));
  used_ = 0;
}

NOTE_REC NoteList::entry(int n) const {
  NOTE_REC record;
  std::string_view text = kept(order_[static_cast<std::size_t>(n - 1)]);
  std::memcpy(record.chars.data(), text.data(), text.size());
  return record;
}

int NoteList::first_not_before(std::string_view date) const {
  const auto first = std::lower_bound(order_.begin(), order_.end(), date,
                                      [this](std::uint32_t at, std::string_view wanted) {
                                        return date_before(date_at(at), wanted);
                                      });
  return static_cast<int>(first - order_.begin()) + 1;
}

std::string NoteList::LIST_ADD() {
  if (LIST_COUNT() >= kMaxEntries) return std::string(kInsufficientMemory);
  const std::string_view date = std::as_const(buffer_).NOTE_DATE();
  const auto place = std::upper_bound(
      order_.begin(), order_.end(), date,
      [this](std::string_view added, std::uint32_t at) { return date_before(added, date_at(at)); });
  const std::size_t position = static_cast<std::size_t>(place - order_.begin());
  try {
    // A failed insertion leaves the record's kept characters unused, and nothing else changed.
    const std::uint32_t address = keep_record(buffer_);
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(position), address);
  } catch (const std::bad_alloc&) {
    return std::string(kInsufficientMemory);
  }
  current_ = static_cast<int>(position) + 1;
  changed_ = true;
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
  order_.erase(order_.begin() + (current_ - 1));
  current_ = 0;
  changed_ = true;
  return {};
}

void NoteList::CLEAR_REC() {
  buffer_ = NOTE_REC{};
}

void NoteList::sort_added() {
  if (unsorted_ == 0) {
    day_counts_.reset();
    return;
  }
  // Inserting each behind the entries of its date is a stable sort by date. No record moves:
  // only the addresses take their places.
  if (day_numbers_only_)
    order_by_days();
  else
    order_by_text();
  unsorted_ = 0;
  day_numbers_only_ = true;
  day_counts_.reset();
  first_day_ = kDayNumbers - 1;
  last_day_ = 0;
}

}  // namespace store
