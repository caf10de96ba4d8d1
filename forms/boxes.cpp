// The stop box (load errors, Ctrl-Break), the stop for program errors, the help messages, the
// help key's window (a topic paged through until Esc) and the program's message box.
#include "forms/boxes.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace forms {
namespace {

constexpr std::uint8_t kBoxColour = 0x4F;  // white on red
// The text takes columns 18 to 63 of kStopBox, whose frame stands in columns 16 and 65, so one
// blank column is left on each side; a move of the box has to move these too.
constexpr int kStopTextColumn = 18;
constexpr std::size_t kStopTextWidth = 46;
// draw_stop_box cuts the shown text but not this line, so it has to fit kStopTextWidth by itself:
// it has 44 characters of the 46.
constexpr std::string_view kStopKeys = "Press Esc to quit program, Enter to continue";
constexpr std::string_view kErrorKeys = "Press any key to end the program";
// The lines a message box shows at most: from its row down to the last row of the display.
constexpr int kMessageLines = platform::kRows - kMessageBoxRow - 1;

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The help window: its lines of text a page, their width and its colours.
constexpr int kPageLines = kHelpWindow.rows - 2;
constexpr std::size_t kLineWidth = kHelpWindow.columns - 4;
constexpr std::uint8_t kFrameColour = 0x3F;  // white on cyan
constexpr std::uint8_t kTextColour = 0x30;   // black on cyan
constexpr std::uint8_t kTitleColour = 0x3E;  // yellow on cyan

}  // namespace

// Keeps references to everything but the version text, so those objects must outlive the boxes.
Boxes::Boxes(ScreenStack& screens, KeyReader& keys, Tones& tones, const HelpLookup& help,
             platform::Display& display, platform::Process& process, std::string version_text)
    : screens_(screens),
      keys_(keys),
      tones_(tones),
      help_(help),
      display_(display),
      process_(process),
      version_text_(std::move(version_text)) {}

void Boxes::draw_stop_box(std::string_view shown_text, std::string_view key_line) {
  screens_.draw_frame(kStopBox, kBoxColour, kBoxColour);
  char title[128];
  std::snprintf(title, sizeof title, "Program Stop  %s", version_text_.c_str());
  // The quotes count too: an error text of 50 characters comes in as 52 and is cut to 46, which
  // loses its closing quote.
  const std::string_view text = shown_text.substr(0, std::min(shown_text.size(), kStopTextWidth));
  screens_.put_text(11, kStopTextColumn, values::CENTER(title, kStopTextWidth), kBoxColour);
  screens_.put_text(13, kStopTextColumn, values::CENTER(text, kStopTextWidth), kBoxColour);
  screens_.put_text(15, kStopTextColumn, values::CENTER(key_line, kStopTextWidth), kBoxColour);
}

void Boxes::draw_message(const Window& box, std::string_view text) {
  screens_.draw_frame(box, kBoxColour, kBoxColour);
  const std::size_t inner = static_cast<std::size_t>(box.columns - 2);
  screens_.put_text(box.top + box.rows / 2, box.left + 1,
                    values::CENTER(values::fixed(text, inner), inner), kBoxColour);
}

void Boxes::stop_box_for_error(std::string_view error_text) {
  stop_box(quoted(error_text));
}

void Boxes::stop_box_for_break() {
  stop_box("Ctrl-Break");
}

void Boxes::stop_box(std::string_view shown_text) {
  CursorHidden cursor(display_);
  // The cells are saved before the box is drawn over them. On return the destructors run in
  // reverse order, so the cells are back before the cursor is.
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

// Neither the cells nor the cursor are saved for later, because the program does not go on after
// this box.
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
    // With npos as the count, substr takes the rest of the text. An empty text still gives one
    // empty line, and a text ending in LF gives an extra blank row.
    lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  std::size_t longest = 0;
  for (std::string_view line : lines)
    longest = std::max(longest, line.size());
  // The longest line plus the frame and one blank on each side: 30 characters make 34 columns, 5
  // make the minimum of 24.
  const int columns = std::clamp(static_cast<int>(longest) + 4, 24, platform::kColumns);
  // Lines past kMessageLines are left out, so the box cannot reach below the display.
  const int rows = std::min(static_cast<int>(lines.size()), kMessageLines) + 2;
  // Columns count from 1, hence the + 1: on 80 columns a box of 34 begins at 46 / 2 + 1 = 24.
  const Window box{kMessageBoxRow, (platform::kColumns - columns) / 2 + 1, rows, columns};
  CursorHidden cursor(display_);
  Covered covered(screens_, box);
  screens_.draw_frame(box, kBoxColour, kBoxColour);
  const std::size_t inner = static_cast<std::size_t>(columns - 2);
  for (int n = 0; n + 2 < rows; ++n)
    screens_.put_text(
        box.top + 1 + n, box.left + 1,
        values::CENTER(values::fixed(lines[static_cast<std::size_t>(n)], inner), inner),
        kBoxColour);
  keys_.next_key(false);
}

void Boxes::help_message(std::string_view text) {
  CursorHidden cursor(display_);
  Covered covered(screens_, kHelpMessage);
  draw_message(kHelpMessage, text);
  tones_.error_beep();
  keys_.next_key(false);
}

void Boxes::draw_help_page(const HelpTopic& topic, int page, int pages) {
  const Window& w = kHelpWindow;
  const int bottom = w.top + w.rows - 1;
  screens_.draw_frame(w, kFrameColour, kTextColour);
  // The blanks set the title off from the frame line; with the title cut to kLineWidth they take
  // at most 74 of the window's 76 columns.
  const std::string title =
      " " + values::fixed(topic.title, std::min(topic.title.size(), kLineWidth)) + " ";
  screens_.put_text(w.top, w.left + (w.columns - static_cast<int>(title.size())) / 2, title,
                    kTitleColour);
  for (int i = 0; i < kPageLines; ++i) {
    // page counts from 0, so the second page (1) begins at index 18 of the topic's lines.
    const std::size_t line = static_cast<std::size_t>(page * kPageLines + i);
    if (line >= topic.lines.size()) break;
    const std::string& text = topic.lines[line];
    screens_.put_text(w.top + 1 + i, w.left + 2, text.substr(0, std::min(text.size(), kLineWidth)),
                      kTextColour);
  }
  char keys[80];
  // \xA0 is the á of DOS code pages 437 and 850; the g after it is not a hex digit, so the escape
  // ends there.
  std::snprintf(keys, sizeof keys, " Esc: volver   PgUp PgDn: otra p\xA0gina   %d/%d ", page + 1,
                pages);
  screens_.put_text(bottom,
                    w.left + (w.columns - static_cast<int>(std::string_view(keys).size())) / 2,
                    keys, kTitleColour);
}

void Boxes::show_help(std::string_view topic_name) {
  HelpTopic topic;
  if (const std::optional<std::string_view> message = help_.find(topic_name, topic)) {
    help_message(*message);
    return;
  }
  // Rounded up: 18 lines make one page, 19 make two; a topic without lines still gets one empty
  // page.
  const int pages =
      std::max(1, (static_cast<int>(topic.lines.size()) + kPageLines - 1) / kPageLines);
  CursorHidden cursor(display_);
  Covered covered(screens_, kHelpWindow);
  int page = 0;
  for (;;) {
    draw_help_page(topic, page, pages);
    const KeyCode code = keys_.next_key(false);
    if (code == key::kEsc) break;
    int wanted = page;
    if (code == key::kPgDn || code == key::kDown || code == key::kEnter || code == ' ')
      ++wanted;
    else if (code == key::kPgUp || code == key::kUp)
      --wanted;
    else if (code == key::kHome)
      wanted = 0;
    else if (code == key::kEnd)
      wanted = pages - 1;
    // A key with no meaning here leaves wanted at page and beeps, and so does PgDn on the last
    // page; Home and End stay silent even when their page is already shown.
    if (wanted < 0 || wanted >= pages ||
        (wanted == page && code != key::kHome && code != key::kEnd)) {
      tones_.error_beep();
      continue;
    }
    page = wanted;
  }
}

}  // namespace forms
