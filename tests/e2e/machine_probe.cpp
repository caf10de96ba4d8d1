// A small program on the real terminal machine for the end-to-end tests: it shows each key
// press's code, and on certain keys starts the greeting program, sounds the error beep, shows
// the cursor, ends through the process, or crashes, so that the tests see the machine at work.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal/terminal_machine.hpp"

namespace {

void show(platform::Display& display, int row, const std::string& text) {
  for (int column = 1; column <= platform::kColumns; ++column) {
    std::size_t i = static_cast<std::size_t>(column - 1);
    display.at(row, column) = {static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '), 0x1E};
  }
}

}  // namespace

int main() {
  platform::terminal::TerminalMachine terminal;
  platform::Machine& machine = terminal.machine();
  platform::Display& display = machine.display;
  show(display, 1, "PROBE READY");
  show(display, 25, "bottom right corner -->");
  display.at(platform::kRows, platform::kColumns).ch = 'Z';
  for (int presses = 1;; ++presses) {
    display.present();
    platform::KeyPress press = machine.keyboard.next_key();
    char text[64];
    if (press.ctrl_break)
      std::snprintf(text, sizeof text, "KEY %d: BREAK", presses);
    else if (press.refused)
      std::snprintf(text, sizeof text, "KEY %d: REFUSED", presses);
    else
      std::snprintf(text, sizeof text, "KEY %d: 0x%X", presses, press.code);
    show(display, 3, text);
    switch (press.code) {
      case 'g':
        if (!machine.commands.run("BRINDOX2.EXE")) show(display, 6, "NO GREETING PROGRAM");
        show(display, 5, "BACK FROM THE GREETING");
        break;
      case 'b':
        machine.speaker.play(150, 2);
        break;
      case 'i':
        display.set_cursor(10, 10, platform::CursorShape::kInsert);
        break;
      case 'q':
        return 0;
      case 'x':
        machine.process.exit(3);
        break;
      case 'c':
        std::abort();
    }
  }
}
