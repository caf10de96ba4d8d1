// NOTE_LIST: every note of the run in memory, in ascending order of NOTE_DATE compared as text,
// notes of equal date in the order they were put in; with its current entry and the list
// buffer that its operations copy to and from.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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
  // Entry n's characters up to its last non-blank one (its date's five at least; the rest of
  // the record is blank), where the list keeps them.
  std::string_view kept_text(int n) const { return kept(order_[static_cast<std::size_t>(n - 1)]); }
  // The position of the first entry whose date is not below the date (compared as the list
  // orders them); LIST_COUNT() + 1 when there is none.
  int first_not_before(std::string_view date) const;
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

  // Loading a whole file into the empty list: each record read is kept behind the others as it
  // comes, and the list is then sorted once, exactly as LIST_ADD of each in turn would have
  // placed them (the last one current); until then the list holds none of them. Loading has
  // read each record already, and says what the list would otherwise look for again: day, the
  // day number that its date's five digits name (-1 when they are not five digits), and
  // filled, how many of its characters from the first may be other than blanks. False when the
  // record does not fit (65535 entries, or no memory).
  bool add_unsorted(const NOTE_REC& record, int day, std::size_t filled) {
    assert(order_.empty() && "a whole file loads into the empty list");
    assert(day == five_digit_day(record.NOTE_DATE()) && "the day its date names");
    if (unsorted_ >= kMaxEntries) return false;
    if (!day_counts_ && !count_days()) return false;
    if (static_cast<std::size_t>(unsorted_) == order_.capacity() && !make_places()) return false;
    try {
      keep_record(record, filled);
    } catch (const std::bad_alloc&) {
      return false;
    }
    ++unsorted_;
    if (day < 0) {
      day_numbers_only_ = false;
    } else if (day_numbers_only_) {
      ++day_counts_[static_cast<std::size_t>(day)];
      first_day_ = std::min(first_day_, day);
      last_day_ = std::max(last_day_, day);
    }
    return true;
  }
  // How many records add_unsorted has kept so far (the list holds none of them yet).
  int loaded_unsorted() const { return unsorted_; }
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
  // The record's length up to its last non-blank character, its date's five at least. Most of
  // a record is blank padding: it is passed over eight characters at a time, and the last word
  // that holds a non-blank one tells where that one is without a test per character.
  static std::size_t kept_length(std::string_view text) {
    constexpr std::size_t kShortest = 5;
    std::size_t length = text.size();
    while (length >= kShortest + 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + length - 8, sizeof word);
      const std::uint64_t not_blank = word ^ 0x2020202020202020;
      if (not_blank != 0) {
        // The characters behind the last non-blank one are the word's zero bytes at its end:
        // its high bytes where the processor stores the lowest address first.
        const int blank_bits = std::endian::native == std::endian::little
                                   ? std::countl_zero(not_blank)
                                   : std::countr_zero(not_blank);
        return length - static_cast<std::size_t>(blank_bits) / 8;
      }
      length -= 8;
    }
    while (length > kShortest && text[length - 1] == ' ')
      --length;
    return length;
  }
  // Keeps the record, blank from filled characters on, and tells its address. Every record of
  // a load is kept so.
  std::uint32_t keep_record(const NOTE_REC& record, std::size_t filled = kRecordWidth) {
    std::string_view text = record.all();
    assert(text.find_first_not_of(' ', filled) == std::string_view::npos &&
           "a record is blank from the characters it was filled with on");
    // The date's five characters are kept whatever they are.
    const std::size_t length = kept_length(text.substr(0, std::max<std::size_t>(filled, 5)));
    if (used_ + 1 + length > kBlockBytes) start_block();
    char* at = blocks_.back().get() + used_;
    at[0] = static_cast<char>(length);
    // The whole record at its fixed width, several times faster than a copy of its own length;
    // what lies behind the kept characters is the next record's place, or the block's room for
    // this copy.
    std::memcpy(at + 1, text.data(), kRecordWidth);
    const auto address = static_cast<std::uint32_t>((blocks_.size() - 1) * kBlockBytes + used_);
    used_ += 1 + length;
    return address;
  }
  // A new block for the records to come.
  void start_block();
  // Makes the count of each day's notes for a load; false when there is no memory for it.
  bool count_days();
  // Makes room in the list's order for twice as many records kept by add_unsorted (room only:
  // no page of it is touched before the sort); false when there is no memory for it.
  bool make_places();
  const char* place(std::uint32_t address) const {
    return blocks_[address / kBlockBytes].get() + address % kBlockBytes;
  }
  std::string_view kept(std::uint32_t address) const {
    const char* at = place(address);
    return {at + 1, static_cast<unsigned char>(at[0])};
  }
  std::string_view date_at(std::uint32_t address) const { return kept(address).substr(0, 5); }
  // Calls visit(address, characters) for every record kept, in the order they were kept.
  template <typename Visit>
  void for_each_kept(Visit visit) const;
  // The order of the records kept by add_unsorted, by a counting sort over their days, or by
  // their dates as text when a date is not five digits.
  void order_by_days();
  void order_by_text();
  void order_by_keys();

  NOTE_REC& buffer_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  // Where the records of each block but the last end.
  std::vector<std::uint32_t> block_ends_;
  std::size_t used_ = kBlockBytes;  // of the last block
  // The records kept by add_unsorted and not yet sorted: whether all their dates are five-digit
  // day numbers, how many fall on each day, and the first and last of those days. The counts
  // are zero-filled pages of the system's that only the days of the notes touch (the days of a
  // year are one page): a count for every five-digit day costs no more than counts for the days
  // from the first to the last, which are not known before the end.
  int unsorted_ = 0;
  bool day_numbers_only_ = true;
  std::unique_ptr<std::uint16_t[], void (*)(void*)> day_counts_{nullptr, std::free};
  int first_day_ = kDayNumbers - 1;
  int last_day_ = 0;
  static constexpr int kDayNumbers = 100000;
  // The address of entry n, at n - 1: the list's order.
  std::vector<std::uint32_t> order_;
  int current_ = 0;
  bool changed_ = false;
};

}  // namespace store
