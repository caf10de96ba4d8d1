// The floor of --export-ical: the notes file read in one read, its lines put in date order as
// the program orders them, and each note written as the program writes its event (the UID's
// hash of the kind, the day, the text and the comment, equal notes numbered in their order, the
// texts escaped, content lines folded at 75 octets, its display alarm), in blocks as they are
// made. The report
// compares its output with the program's byte for byte, DTSTAMP aside.
//
// Usage: export_floor VERSION NOTES_FILE. Exit code 3 when the file holds what the floor does
// not write as the program does (a date that is no five digits, a note that is not plain
// ASCII, a note of a past day).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "floor_output.hpp"
#include "sorted_lines.hpp"
#include "whole_file.hpp"

namespace {

constexpr std::size_t kLineOctets = 75;

// FNV-1a, fed piece by piece.
class Hash {
 public:
  void add(char c) {
    value_ ^= static_cast<unsigned char>(c);
    value_ *= 1099511628211ull;
  }
  void add(std::string_view text) {
    for (char c : text)
      add(c);
  }
  void add2(int n) {
    add(static_cast<char>('0' + n / 10 % 10));
    add(static_cast<char>('0' + n % 10));
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

// How many times each hash has come so far: open addressing over twice as many places as notes.
class Counts {
 public:
  explicit Counts(std::size_t notes) {
    std::size_t size = 2;
    while (size < 2 * notes)
      size *= 2;
    hashes_.assign(size, 0);
    counts_.assign(size, 0);
  }
  std::uint32_t next(std::uint64_t hash) {
    std::size_t at = static_cast<std::size_t>(hash) & (hashes_.size() - 1);
    while (counts_[at] != 0 && hashes_[at] != hash)
      at = (at + 1) & (hashes_.size() - 1);
    hashes_[at] = hash;
    return ++counts_[at];
  }

 private:
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> counts_;
};

// The most an event takes: its fixed lines, and two texts of 38 characters, each escaped and
// folded.
constexpr std::size_t kLongestEvent = 1024;

// The content line from the place to the cursor, folded in place: 75 octets, then a blank and
// 74 a line (plain ASCII: no character to keep whole). Only long texts fold.
char* folded(char* start, char* end) {
  const std::size_t length = static_cast<std::size_t>(end - start);
  if (length <= kLineOctets) return end;
  char line[kLongestEvent];
  std::memcpy(line, start, length);
  char* at = put(start, std::string_view(line, kLineOctets));
  for (std::size_t from = kLineOctets; from < length; from += kLineOctets - 1)
    at = put(put(at, "\r\n "),
             std::string_view(line + from, std::min(kLineOctets - 1, length - from)));
  return at;
}

char* text_line(char* at, std::string_view name, std::string_view text) {
  char* start = at;
  at = put(at, name);
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') *at++ = '\\';
    *at++ = c;
  }
  return put(folded(start, at), "\r\n");
}

char* date_value(char* at, const Civil& date) {
  return put2(put2(put4(at, date.year), date.month), date.day);
}

void write_event(BlockOutput& out, Counts& counts, std::string_view line, int day,
                 std::string_view stamp) {
  const bool once = line.size() > 5 && line[5] == 'S';
  const std::string_view text = field(line, 17, 38);
  const std::string_view comment = field(line, 55, 38);
  const Civil date = civil_of(day);
  Hash hash;
  hash.add(once ? 'S' : 'P');
  if (once) {
    hash.add2(date.year / 100);
    hash.add2(date.year % 100);
  }
  hash.add2(date.month);
  hash.add2(date.day);
  hash.add('\0');
  hash.add(text);
  hash.add('\0');
  hash.add(comment);
  static constexpr char kHex[] = "0123456789abcdef";
  char* at = put(out.room(kLongestEvent), "BEGIN:VEVENT\r\nUID:");
  for (int shift = 60; shift >= 0; shift -= 4)
    *at++ = kHex[hash.value() >> shift & 0xF];
  *at++ = '-';
  at = std::to_chars(at, at + 16, counts.next(hash.value())).ptr;
  at = put(put(put(at, "@agendor9\r\nDTSTAMP:"), stamp), "\r\nDTSTART;VALUE=DATE:");
  at = date_value(at, date);
  if (!once)
    at = put(at, date.month == 2 && date.day == 29 ? "\r\nRRULE:FREQ=YEARLY;BYYEARDAY=60"
                                                   : "\r\nRRULE:FREQ=YEARLY");
  at = text_line(put(at, "\r\n"), "SUMMARY:", text);
  if (!comment.empty()) at = text_line(at, "DESCRIPTION:", comment);
  at = put(text_line(put(at, "BEGIN:VALARM\r\nACTION:DISPLAY\r\n"), "DESCRIPTION:", text),
           "TRIGGER:PT9H\r\nEND:VALARM\r\n");
  out.commit(put(at, "END:VEVENT\r\n"));
}

std::string utc_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: export_floor VERSION NOTES_FILE\n", stderr);
    return 2;
  }
  const std::int64_t today = local_today();
  const std::string stamp = utc_stamp();
  const WholeFile file(argv[2]);
  const std::string_view notes = file.view();
  const SortedLines lines = sorted_lines(notes);
  if (!lines.five_digit_dates) return 3;
  BlockOutput out;
  char* at = put(out.room(kLongestEvent), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
  char* product = at;
  at = put(put(put(at, "PRODID:-//the agendor9 authors//agendor9 "), argv[1]), "//ES");
  out.commit(put(put(folded(product, at), "\r\n"), "CALSCALE:GREGORIAN\r\n"));
  Counts counts(lines.starts.size());
  for (std::uint32_t start : lines.starts) {
    const std::string_view line = line_at(notes, start);
    const int day = five_digits(notes, start);
    if (day < today || !plain(line)) return 3;
    write_event(out, counts, line, day, stamp);
  }
  out.commit(put(out.room(kLongestEvent), "END:VCALENDAR\r\n"));
  return 0;
}
