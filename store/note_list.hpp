// NOTE_LIST: every note of the run in memory, in ascending order of NOTE_DATE compared as text,
// notes of equal date in the order they were put in; with its current entry and the list
// buffer that its operations copy to and from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "store/note_rec.hpp"

namespace store {

inline constexpr std::string_view kInsufficientMemory = "INSUFFICIENT MEMORY";
inline constexpr std::string_view kEntryNotFound = "ENTRY NOT FOUND";
inline constexpr std::string_view kEntryNotAvailable = "ENTRY NOT AVAILABLE";

class NoteList {
 public:
  // Positions are 16-bit counts.
  static constexpr int kMaxEntries = 65535;

  // The list buffer is the caller's and outlives the list.
  explicit NoteList(NOTE_REC& list_buffer) : buffer_(list_buffer) {}

  // Inserts a copy of the list buffer behind every entry of a date not above its own; the new
  // entry becomes current. "INSUFFICIENT MEMORY" when memory or the 65535 places are used up.
  std::string LIST_ADD();
  // Copies entry n into the list buffer and makes it current; "ENTRY NOT FOUND" for an n
  // outside 1 to LIST_COUNT (buffer unchanged, no entry current).
  std::string LIST_GET(int n);
  // Removes the current entry, those behind it move up; afterwards none is current.
  // "ENTRY NOT AVAILABLE" when none is current.
  std::string LIST_DELETE();
  int LIST_COUNT() const { return static_cast<int>(order_.size()); }
  // Position of the current entry, 0 when there is none.
  int LIST_POSITION() const { return current_; }
  // Blanks every field of the list buffer.
  void CLEAR_REC();

  // Entry n, 1 to LIST_COUNT, read without touching the buffer or the current entry.
  const NOTE_REC& entry(int n) const { return records_[order_[static_cast<std::size_t>(n - 1)]]; }

  // Puts the records, in the order they were read, into the empty list exactly as LIST_ADD of
  // each in turn would (the last one current), without a second copy of the list and without
  // moving a record: the queue itself becomes the list's records and is left empty. Linear when
  // every date is a five-digit day number, O(n log n) otherwise. At most kMaxEntries records.
  void add_all(std::deque<NOTE_REC>& records);

 private:
  NOTE_REC& buffer_;
  // The records where they were put, in blocks (growing never copies them all); a deleted
  // one's place is used again by the next one added.
  std::deque<NOTE_REC> records_;
  std::vector<std::uint32_t> free_slots_;
  // The place in records_ of entry n, at n - 1: the list's order.
  std::vector<std::uint32_t> order_;
  int current_ = 0;
};

}  // namespace store
