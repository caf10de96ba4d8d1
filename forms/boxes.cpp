// The stop box (load errors, Ctrl-Break), the stop for program errors, the help messages and the
// program's message box.
#include "forms/boxes.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace forms {
namespace {

constexpr std::uint8_t kBoxColour = 0x4F;  // white on red
constexpr int kStopTextColumn = 18;
constexpr std::size_t kStopTextWidth = 46;
constexpr std::string_view kStopKeys = "Press Esc to quit program, Enter to continue";
constexpr std::string_view kErrorKeys = "Press any key to end the program";
// The lines a message box shows at most: from its row down to the last row of the display.
constexpr int kMessageLines = platform::kRows - kMessageBoxRow - 1;

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

}  // namespace

Boxes::Boxes(ScreenStack& screens, KeyReader& keys, Tones& tones, const HelpLookup& help,
             platform::Display& display, platform::Process& process,
             const std::string& version_text)
    : screens_(screens),
      keys_(keys),
      tones_(tones),
      help_(help),
      display_(display),
      process_(process),
      version_text_(version_text) {}

void Boxes::draw_stop_box(std::string_view shown_text, std::string_view key_line) {
  screens_.draw_frame(kStopBox, kBoxColour, kBoxColour);
  char title[128];
  std::snprintf(title, sizeof title, "Program Stop  %s", version_text_.c_str());
  const std::string_view text = shown_text.substr(0, std::min(shown_text.size(), kStopTextWidth));
  screens_.put_text(11, kStopTextColumn, CENTER(title, kStopTextWidth), kBoxColour);
  screens_.put_text(13, kStopTextColumn, CENTER(text, kStopTextWidth), kBoxColour);
  screens_.put_text(15, kStopTextColumn, CENTER(key_line, kStopTextWidth), kBoxColour);
}

void Boxes::draw_message(const Window& box, std::string_view text) {
  screens_.draw_frame(box, kBoxColour, kBoxColour);
  const std::size_t inner = static_cast<std::size_t>(box.columns - 2);
  screens_.put_text(box.top + box.rows / 2, box.left + 1, CENTER(fixed(text, inner), inner),
                    kBoxColour);
}

void Boxes::stop_box_for_error(std::string_view error_text) {
  stop_box(quoted(error_text));
}

void Boxes::stop_box_for_break() {
  stop_box("Ctrl-Break");
}

void Boxes::stop_box(std::string_view shown_text) {
  CursorHidden cursor(display_);
  Covered covered(screens_, kStopBox);
  const KeyReader::StopBoxShown shown(keys_);
  draw_stop_box(shown_text, kStopKeys);
  for (;;) {
    const KeyCode code = keys_.next_key(true);
    if (code == key::kEsc || code == key::kCtrlEsc || code == key::ctrl('Q')) process_.exit(0);
    if (code == key::kEnter || code == key::kCtrlEnter) return;
    tones_.error_beep();
  }
}

void Boxes::program_error(std::string_view error_text) {
  display_.set_cursor(1, 1, platform::CursorShape::kHidden);
  draw_stop_box(quoted(error_text), kErrorKeys);
  const KeyReader::StopBoxShown shown(keys_);
  keys_.next_key(false);
  process_.exit(1);
  std::abort();  // exit never returns; the compiler cannot see that through the virtual call
}

void Boxes::message_box(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  std::size_t longest = 0;
  for (std::string_view line : lines)
    longest = std::max(longest, line.size());
  const int columns = std::clamp(static_cast<int>(longest) + 4, 24, platform::kColumns);
  const int rows = std::min(static_cast<int>(lines.size()), kMessageLines) + 2;
  const Window box{kMessageBoxRow, (platform::kColumns - columns) / 2 + 1, rows, columns};
  CursorHidden cursor(display_);
  Covered covered(screens_, box);
  screens_.draw_frame(box, kBoxColour, kBoxColour);
  const std::size_t inner = static_cast<std::size_t>(columns - 2);
  for (int n = 0; n + 2 < rows; ++n)
    screens_.put_text(box.top + 1 + n, box.left + 1,
                      CENTER(fixed(lines[static_cast<std::size_t>(n)], inner), inner), kBoxColour);
  keys_.next_key(false);
}

void Boxes::help_message(std::string_view text) {
  CursorHidden cursor(display_);
  Covered covered(screens_, kHelpMessage);
  draw_message(kHelpMessage, text);
  tones_.error_beep();
  keys_.next_key(false);
}

}  // namespace forms
