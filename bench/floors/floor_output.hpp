// What the floors of the printing modes share: dates as the program counts them (days since
// 28 December 1800), a note line's fields, and standard output written in blocks as it is made.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>

// 1 January 1970 as a day number.
inline constexpr std::int64_t kUnixEpochDay = 61730;

struct Civil {
  int year;
  int month;
  int day;
};

// The calendar date of a day number (the proleptic Gregorian days-to-civil algorithm).
inline Civil civil_of(std::int64_t day_number) {
  const std::int64_t z = day_number - kUnixEpochDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month,
          static_cast<int>(doy - (153 * mp + 2) / 5 + 1)};
}

// The day number of today's local date, as the program takes it.
inline std::int64_t local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::int64_t y = local.tm_year + 1900 - (local.tm_mon < 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t m = local.tm_mon + 1;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + local.tm_mday - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + kUnixEpochDay;
}

// A field of the line (columns from 0), without its trailing blanks; empty past the line's end.
inline std::string_view field(std::string_view line, std::size_t at, std::size_t width) {
  if (at >= line.size()) return {};
  std::string_view text = line.substr(at, width);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// Plain ASCII, the same in code page 437 and in UTF-8: the report's notes hold nothing else,
// and a floor that met anything else would print other bytes than the program.
inline bool plain(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Standard output gathered in blocks of 64 KiB, each written once full, as the program writes;
// the bytes are put straight into the block through a cursor.
class BlockOutput {
 public:
  ~BlockOutput() { flush(); }
  // Where the next bytes go, with room for at least that many: the block is written first
  // when it has less.
  char* room(std::size_t bytes) {
    if (used_ + bytes > sizeof block_) flush();
    return block_ + used_;
  }
  // The bytes up to the cursor are the block's.
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - block_); }
  void flush() {
    std::size_t at = 0;
    while (at < used_) {
      const ssize_t n = ::write(STDOUT_FILENO, block_ + at, used_ - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    used_ = 0;
  }

 private:
  char block_[64 * 1024];
  std::size_t used_ = 0;
};

inline char* put(char* at, std::string_view bytes) {
  std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

inline char* put2(char* at, int n) {
  at[0] = static_cast<char>('0' + n / 10 % 10);
  at[1] = static_cast<char>('0' + n % 10);
  return at + 2;
}

inline char* put4(char* at, int n) {
  return put2(put2(at, n / 100), n % 100);
}
