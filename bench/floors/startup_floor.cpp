// The floor of the program's start-up: a small C++ program that takes the terminal as the
// program does (raw modes, the alternate screen), asks for the device attributes, and, with a
// notes file, reads it in one read and puts its lines in date order as the program does (every
// line's end found, a stable counting sort by day) while the reply is on its way, builds no
// record, then waits for the reply and writes the program's own first frame (recorded by
// pty_launch) and gives the terminal back.
//
// Usage: startup_floor FRAME_FILE [NOTES_FILE]
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "sorted_lines.hpp"
#include "whole_file.hpp"

namespace {

constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[c";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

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
  const WholeFile file(argc > 2 ? argv[2] : "");
  const std::string_view notes = file.view();
  const SortedLines lines = sorted_lines(notes);
  wait_for_reply();
  write_all(WholeFile(argv[1]).view());
  write_all(kLeave);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The order is used, so that no step of its making is left out by the compiler.
  const bool ordered = lines.starts.empty() ? notes.empty() : lines.starts.back() < notes.size();
  return lines.five_digit_dates && ordered ? 0 : 1;
}
