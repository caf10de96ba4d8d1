// The floor of the program's start-up: a small C++ program that takes the terminal as the
// program does (raw modes, the alternate screen), asks for the device attributes, and, with a
// notes file, reads it in one read and sorts one 64-bit key a line (the date's five digits
// and the line's place) while the reply is on its way, builds no record, then waits for the
// reply and writes the program's own first frame (recorded by pty_launch) and gives the
// terminal back.
//
// Usage: startup_floor FRAME_FILE [NOTES_FILE]
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include <string_view>
#include <vector>
#include "whole_file.hpp"

namespace {

constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[c";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// One key a line: the date's digits in the high half, the line's start in the low half.
std::vector<std::uint64_t> sorted_keys(std::string_view notes) {
  std::vector<std::uint64_t> keys;
  keys.reserve(notes.size() / 40);
  std::size_t start = 0;
  while (start < notes.size()) {
    std::uint64_t date = 0;
    for (std::size_t i = start; i < start + 5 && i < notes.size(); ++i)
      date = date * 10 + static_cast<unsigned char>(notes[i] - '0');
    keys.push_back(date << 32 | start);
    std::size_t end = notes.find('\n', start);
    start = end == std::string_view::npos ? notes.size() : end + 1;
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void wait_for_reply() {
  char c = 0;
  while (c != 'c') {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, 1000) <= 0 || ::read(STDIN_FILENO, &c, 1) != 1) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: startup_floor FRAME_FILE [NOTES_FILE]\n", stderr);
    return 2;
  }
  termios saved{};
  ::tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  write_all(kEnter);
  std::string notes = argc > 2 ? whole_file(argv[2]) : std::string();
  std::vector<std::uint64_t> keys = sorted_keys(notes);
  wait_for_reply();
  write_all(whole_file(argv[1]));
  write_all(kLeave);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  return keys.size() == 0 && !notes.empty();
}
