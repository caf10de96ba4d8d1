// The floor of --export-ical: the notes file read in one read, its lines put in date order as
// the program orders them, and each note written as the program writes its event (the UID's
// hash of the kind, the day, the text and the comment, equal notes numbered in their order, the
// texts escaped, content lines folded at 75 octets), in blocks as they are made. The report
// compares its output with the program's byte for byte, DTSTAMP aside.
//
// Usage: export_floor VERSION NOTES_FILE. Exit code 3 when the file holds what the floor does
// not write as the program does (a date that is no five digits, a note that is not plain
// ASCII, a note of a past day).
#include <cstdint>
#include <cstdio>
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

// One content line, folded: 75 octets, then a blank and 74 a line (plain ASCII: no character
// to keep whole).
class ContentLine {
 public:
  explicit ContentLine(BlockOutput& out) : out_(out) {}
  void add(char c) {
    if (room_ == 0) {
      out_.add("\r\n ");
      room_ = kLineOctets - 1;
    }
    out_.add(c);
    --room_;
  }
  void add(std::string_view text) {
    for (char c : text)
      add(c);
  }
  void add_escaped(std::string_view text) {
    for (char c : text) {
      if (c == '\\' || c == ';' || c == ',') add('\\');
      add(c);
    }
  }
  void end() {
    out_.add("\r\n");
    room_ = kLineOctets;
  }

 private:
  BlockOutput& out_;
  std::size_t room_ = kLineOctets;
};

void date_value(BlockOutput& out, const Civil& date) {
  out.add4(date.year);
  out.add2(date.month);
  out.add2(date.day);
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
  out.add("BEGIN:VEVENT\r\nUID:");
  for (int shift = 60; shift >= 0; shift -= 4)
    out.add(kHex[hash.value() >> shift & 0xF]);
  out.add('-');
  out.add(std::to_string(counts.next(hash.value())));
  out.add("@agendor9\r\nDTSTAMP:");
  out.add(stamp);
  out.add("\r\nDTSTART;VALUE=DATE:");
  date_value(out, date);
  if (!once)
    out.add(date.month == 2 && date.day == 29
                ? "\r\nRRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD"
                : "\r\nRRULE:FREQ=YEARLY");
  out.add("\r\n");
  ContentLine summary(out);
  summary.add("SUMMARY:");
  summary.add_escaped(text);
  summary.end();
  if (!comment.empty()) {
    ContentLine description(out);
    description.add("DESCRIPTION:");
    description.add_escaped(comment);
    description.end();
  }
  out.add("END:VEVENT\r\n");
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
  ContentLine product(out);
  out.add("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
  product.add("PRODID:-//the agendor9 authors//agendor9 ");
  product.add(argv[1]);
  product.add("//ES");
  product.end();
  out.add("CALSCALE:GREGORIAN\r\n");
  Counts counts(lines.starts.size());
  for (std::uint32_t start : lines.starts) {
    const std::string_view line = line_at(notes, start);
    const int day = five_digits(notes, start);
    if (day < today || !plain(line)) return 3;
    write_event(out, counts, line, day, stamp);
  }
  out.add("END:VCALENDAR\r\n");
  return 0;
}
