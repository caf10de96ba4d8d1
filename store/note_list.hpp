// NOTE_LIST: every note of the run in memory, in ascending order of NOTE_DATE compared as text,
// notes of equal date in the order they were put in; with its current entry and the list
// buffer that its operations copy to and from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_texts.hpp"
#include "store/note_rec.hpp"

namespace store {

// Error texts of the list operations (platform/error_texts.hpp).
using platform::kEntryNotAvailable;
using platform::kEntryNotFound;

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
  // An entry was inserted by LIST_ADD or removed by LIST_DELETE: the list is no longer the one
  // that was loaded (whose moves and expiries are the load's own, not the user's).
  bool changed() const { return changed_; }

  // Entry n, 1 to LIST_COUNT, read without touching the buffer or the current entry.
  NOTE_REC entry(int n) const;
  // Copies entry n's kept characters (up to its last non-blank one, its date's five at least)
  // to `to` as kRecordWidth bytes, whatever follows them in memory included, and returns how
  // many of those bytes are the entry's: a copy of one fixed width is several times faster
  // than one of each text's own length. `to` has room for kRecordWidth bytes.
  std::size_t copy_kept(int n, char* to) const {
    const std::string_view text = kept(order_[static_cast<std::size_t>(n - 1)]);
    std::memcpy(to, text.data(), kRecordWidth);
    return text.size();
  }
  // Asks the processor to fetch entry n's kept characters ahead of their use: a list loaded
  // from a shuffled file keeps them scattered, and a walk over every entry would otherwise
  // wait for memory at each one. A copy of the full width touches up to three cache lines of
  // 64 bytes: their first, middle and last bytes name them all.
  void prefetch_text(int n) const {
    const char* at = place(order_[static_cast<std::size_t>(n - 1)]);
    __builtin_prefetch(at);
    __builtin_prefetch(at + kRecordWidth / 2);
    __builtin_prefetch(at + kRecordWidth);
  }

  // Loading a whole file: each record read is put behind the others as it comes, and the list
  // is then sorted once, exactly as LIST_ADD of each in turn would have placed them (the last
  // one current). False when the record does not fit (65535 entries, or no memory).
  bool add_unsorted(const NOTE_REC& record);
  // Linear when every date is a five-digit day number, O(n log n) otherwise; where memory is
  // short for that, in place in O(n log² n). Never fails.
  void sort_added();

 private:
  // Where a record's characters are kept: in blocks of kBlockBytes, each record as its length
  // and its characters up to the last non-blank one (the date's five at least); its address
  // is its block's number times kBlockBytes plus its place in the block. The blocks only
  // grow: a deleted entry's characters stay where they are. Each block has kRecordWidth bytes
  // more, so that a copy of that width from any record's characters stays inside it.
  static constexpr std::size_t kBlockBytes = 1 << 16;
  std::uint32_t keep_record(const NOTE_REC& record);
  const char* place(std::uint32_t address) const {
    return blocks_[address / kBlockBytes].get() + address % kBlockBytes;
  }
  std::string_view kept(std::uint32_t address) const {
    const char* at = place(address);
    return {at + 1, static_cast<unsigned char>(at[0])};
  }
  std::string_view date_at(std::uint32_t address) const { return kept(address).substr(0, 5); }
  std::vector<std::uint32_t> stable_order_by_date() const;

  NOTE_REC& buffer_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = kBlockBytes;  // of the last block
  // The address of entry n, at n - 1: the list's order.
  std::vector<std::uint32_t> order_;
  int current_ = 0;
  bool changed_ = false;
};

}  // namespace store
