// The framed boxes of the service: the stop box (load errors, Ctrl-Break), the stop for program
// errors, the help messages and the program's message box. Each saves the cells it covers and
// puts them back; none touches the screen stack, so the program goes on where it was.
#include <algorithm>
#include <cstdlib>

#include "forms/form_state.hpp"

namespace forms {
namespace {

constexpr std::uint8_t kBoxColour = 0x4F;  // white on red
constexpr Window kStopBox{10, 16, 7, 50};
constexpr Window kHelpMessage{9, 20, 3, 40};
constexpr int kStopTextColumn = 18;
constexpr std::size_t kStopTextWidth = 46;
constexpr std::string_view kStopKeys = "Press Esc to quit program, Enter to continue";
constexpr std::string_view kErrorKeys = "Press any key to end the program";

void draw_stop_box(FormService::State& state, std::string_view shown_text,
                   std::string_view key_line) {
  state.draw_frame(kStopBox, kBoxColour, kBoxColour);
  char title[128];
  std::snprintf(title, sizeof title, "Program Stop  %s", state.options.version_text.c_str());
  const std::string_view text = shown_text.substr(0, std::min(shown_text.size(), kStopTextWidth));
  state.put_text(11, kStopTextColumn, CENTER(title, kStopTextWidth), kBoxColour);
  state.put_text(13, kStopTextColumn, CENTER(text, kStopTextWidth), kBoxColour);
  state.put_text(15, kStopTextColumn, CENTER(key_line, kStopTextWidth), kBoxColour);
}

void draw_message(FormService::State& state, const Window& box, std::string_view text) {
  state.draw_frame(box, kBoxColour, kBoxColour);
  const std::size_t inner = static_cast<std::size_t>(box.columns - 2);
  state.put_text(box.top + box.rows / 2, box.left + 1, CENTER(fixed(text, inner), inner),
                 kBoxColour);
}

}  // namespace

void FormService::State::draw_frame(const Window& box, std::uint8_t frame, std::uint8_t inside) {
  const int bottom = box.top + box.rows - 1;
  const int right = box.left + box.columns - 1;
  for (int row = box.top; row <= bottom; ++row)
    for (int column = box.left; column <= right; ++column) {
      const bool edge_row = row == box.top || row == bottom;
      const bool edge_column = column == box.left || column == right;
      std::uint8_t ch = ' ';
      if (edge_row && edge_column)
        ch = row == box.top ? (column == box.left ? 0xC9 : 0xBB)
                            : (column == box.left ? 0xC8 : 0xBC);
      else if (edge_row)
        ch = 0xCD;
      else if (edge_column)
        ch = 0xBA;
      put(row, column, ch, edge_row || edge_column ? frame : inside);
    }
}

void FormService::State::stop_box(std::string_view shown_text) {
  CursorHidden cursor(display);
  Covered covered(*this, kStopBox);
  draw_stop_box(*this, shown_text, kStopKeys);
  // Reset however the box is left, also when a test's keys run out in it.
  struct Shown {
    bool& flag;
    ~Shown() { flag = false; }
  } shown{stop_box_shown = true};
  for (;;) {
    const KeyCode code = next_key(true);
    if (code == key::kEsc || code == key::kCtrlEsc || code == key::ctrl('Q'))
      machine.process.exit(0);
    if (code == key::kEnter || code == key::kCtrlEnter) return;
    error_beep();
  }
}

void FormService::State::program_error(std::string_view error_text) {
  display.set_cursor(1, 1, platform::CursorShape::kHidden);
  draw_stop_box(*this, "'" + std::string(error_text) + "'", kErrorKeys);
  stop_box_shown = true;
  next_key(false);
  machine.process.exit(1);
  std::abort();  // exit never returns; the compiler cannot see that through the virtual call
}

void FormService::State::message_box(std::string_view text) {
  const int columns = std::clamp(static_cast<int>(text.size()) + 4, 24, platform::kColumns);
  const Window box{11, (platform::kColumns - columns) / 2 + 1, 3, columns};
  CursorHidden cursor(display);
  Covered covered(*this, box);
  draw_message(*this, box, text);
  next_key(false);
}

void FormService::State::help_message(std::string_view text) {
  CursorHidden cursor(display);
  Covered covered(*this, kHelpMessage);
  draw_message(*this, kHelpMessage, text);
  error_beep();
  next_key(false);
}

}  // namespace forms
