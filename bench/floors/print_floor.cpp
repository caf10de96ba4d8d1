// The floor of --today and --next: the notes file read in one read, its lines put in date order
// as the program orders them, and the lines of the notes from today to DAYS days later printed
// as the program prints them ("30/12/2026 MIE PERMANENTE Boda - comentario"), in blocks. The
// report compares its output with the program's byte for byte.
//
// Usage: print_floor DAYS NOTES_FILE (DAYS 0 for --today). Exit code 3 when the file holds
// what the floor does not print as the program does (a date that is no five digits, a note
// that is not plain ASCII).
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "floor_output.hpp"
#include "sorted_lines.hpp"
#include "whole_file.hpp"

namespace {

constexpr std::string_view kDayNames = "DOMLUNMARMIEJUEVIESAB";

// The longest line: a date, a day name, a kind and two fields of 38 characters.
constexpr std::size_t kLongestLine = 128;

bool print_line(BlockOutput& out, std::string_view line, int day) {
  const std::string_view text = field(line, 17, 38);
  const std::string_view comment = field(line, 55, 38);
  if (!plain(text) || !plain(comment)) return false;
  const Civil date = civil_of(day);
  char* at = out.room(kLongestLine);
  at = put2(at, date.day);
  *at++ = '/';
  at = put2(at, date.month);
  *at++ = '/';
  at = put4(at, date.year);
  *at++ = ' ';
  at = put(at, kDayNames.substr(static_cast<std::size_t>(day % 7) * 3, 3));
  at = put(at, line.size() > 5 && line[5] == 'S' ? " SOLO 1 VEZ" : " PERMANENTE");
  if (!text.empty()) {
    *at++ = ' ';
    at = put(at, text);
  }
  if (!comment.empty()) at = put(put(at, " - "), comment);
  *at++ = '\n';
  out.commit(at);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: print_floor DAYS NOTES_FILE\n", stderr);
    return 2;
  }
  const std::int64_t today = local_today();
  const std::int64_t last = today + std::atoi(argv[1]);
  const WholeFile file(argv[2]);
  const std::string_view notes = file.view();
  const SortedLines lines = sorted_lines(notes);
  if (!lines.five_digit_dates) return 3;
  BlockOutput out;
  for (std::uint32_t start : lines.starts) {
    const int day = five_digits(notes, start);
    if (day > last) break;
    if (day >= today && !print_line(out, line_at(notes, start), day)) return 3;
  }
  return 0;
}
