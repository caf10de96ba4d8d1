// The note record: 93 characters in five fixed-width fields padded with blanks, as the data file
// holds it and the screens show it; the day names of the list; the names of the data file and
// of its backup.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/data_file.hpp"
#include "values/values.hpp"

namespace store {

struct NOTE_REC {
  // All blanks until something is put in.
  std::array<char, kRecordWidth> chars = [] {
    std::array<char, kRecordWidth> blank;
    blank.fill(' ');
    return blank;
  }();

  // The day number as decimal digits from the first position on.
  values::TextVar NOTE_DATE() { return field(0, 5); }
  // "S" one time only; any other value is permanent (the form stores "P").
  values::TextVar NOTE_KIND() { return field(5, 1); }
  // The date as the list shows it: "DEC 25, MAR".
  values::TextVar NOTE_DAY() { return field(6, 11); }
  values::TextVar NOTE_TEXT() { return field(17, 38); }
  values::TextVar NOTE_COMMENT() { return field(55, 38); }
  values::TextVar all() { return chars; }

  std::string_view NOTE_DATE() const { return view(0, 5); }
  std::string_view NOTE_KIND() const { return view(5, 1); }
  std::string_view NOTE_DAY() const { return view(6, 11); }
  std::string_view NOTE_TEXT() const { return view(17, 38); }
  std::string_view NOTE_COMMENT() const { return view(55, 38); }
  std::string_view all() const { return view(0, kRecordWidth); }

  friend bool operator==(const NOTE_REC&, const NOTE_REC&) = default;

 private:
  values::TextVar field(std::size_t at, std::size_t width) { return {chars.data() + at, width}; }
  std::string_view view(std::size_t at, std::size_t width) const {
    return {chars.data() + at, width};
  }
};
static_assert(sizeof(NOTE_REC) == kRecordWidth, "a record is its 93 characters and no more");

// A date field of five digits as its day number, as every file the program writes has it; -1
// for any other text.
inline int five_digit_day(std::string_view date) {
  if (date.size() != 5) return -1;
  // Every note of a load is read so several times: its five characters as one word where the
  // processor stores the lowest address first, each a digit when its high half is 3 and adding
  // 6 to it leaves that half alone; then pairs of digits, then the pairs, added up in place.
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kFive = 0x0101010101;
    // Put together in registers: a word copied in two pieces through memory would wait for them.
    std::uint32_t first_four;
    std::memcpy(&first_four, date.data(), sizeof first_four);
    std::uint64_t word = first_four | std::uint64_t{static_cast<unsigned char>(date[4])} << 32;
    if ((word & 0xF0 * kFive) != 0x30 * kFive ||
        ((word + 0x06 * kFive) & 0xF0 * kFive) != 0x30 * kFive)
      return -1;
    word &= 0x0F * kFive;
    // Byte i becomes digit i times 10 plus digit i + 1: bytes 0 and 2 hold the first two pairs.
    const std::uint64_t pairs = (word * 10 + (word >> 8)) & 0x00FF00FF;
    const std::uint64_t four = (pairs * ((100 << 16) + 1)) >> 16 & 0xFFFF;
    return static_cast<int>(four * 10 + (word >> 32));
  } else {
    int day = 0;
    for (char c : date) {
      const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
      if (digit > 9) return -1;
      day = day * 10 + static_cast<int>(digit);
    }
    return day;
  }
}

// Seven names of three letters, Sunday first.
inline constexpr std::string_view DAY_NAMES = "DOMLUNMARMIEJUEVIESAB";

// The name of the weekday of a day number: entry (day number mod 7) + 1 of DAY_NAMES.
inline std::string_view day_name(std::int32_t day_number) {
  return DAY_NAMES.substr(static_cast<std::size_t>(values::remainder(day_number, 7) + 7) % 7 * 3,
                          3);
}

// A file name: a 10-character text variable, relative to the data directory.
using FileName = std::array<char, 10>;

constexpr FileName file_name(std::string_view name) {
  FileName padded{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::copy_n(name.begin(), std::min(name.size(), padded.size()), padded.begin());
  return padded;
}

// The name as a path, its padding blanks cut.
inline std::string clipped(const FileName& name) {
  return values::CLIP(std::string_view(name.data(), name.size()));
}

inline constexpr FileName kDataFileName = file_name("AGENDO.FIL");
inline constexpr FileName kBackupFileName = file_name("AGENDO.BAK");
// The list of a run that was closed from outside with changes of the user's, kept for the next
// start beside the data file.
inline constexpr FileName kInterruptedFileName = file_name("AGENDO.SAV");

}  // namespace store
