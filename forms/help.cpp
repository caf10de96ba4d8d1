// The help key's window: a topic paged through until Esc, or the message when no help can be
// shown.
#include <algorithm>
#include <cstdio>

#include "forms/boxes.hpp"

namespace forms {
namespace {

// Looks up a help topic and shows it page by page in a window. show_help does the lookup first; a
// message from it ends the call before the window is drawn. Otherwise it counts the pages and
// loops: draw the page, wait for a key, then move or beep, until Esc. The topic stays in memory
// meanwhile, so paging does not read the file again.
constexpr int kPageLines = kHelpWindow.rows - 2;
constexpr std::size_t kLineWidth = kHelpWindow.columns - 4;
constexpr std::uint8_t kFrameColour = 0x3F;  // white on cyan
constexpr std::uint8_t kTextColour = 0x30;   // black on cyan
constexpr std::uint8_t kTitleColour = 0x3E;  // yellow on cyan

}  // namespace

void Boxes::draw_help_page(const HelpTopic& topic, int page, int pages) {
  const Window& w = kHelpWindow;
  const int bottom = w.top + w.rows - 1;
  screens_.draw_frame(w, kFrameColour, kTextColour);
  // Cut to kLineWidth, the title with its two blanks takes at most columns - 2 cells, which leaves
  // the frame's corners uncovered.
  const std::string title =
      " " + fixed(topic.title, std::min(topic.title.size(), kLineWidth)) + " ";
  screens_.put_text(w.top, w.left + (w.columns - static_cast<int>(title.size())) / 2, title,
                    kTitleColour);
  for (int i = 0; i < kPageLines; ++i) {
    const std::size_t line = static_cast<std::size_t>(page * kPageLines + i);
    if (line >= topic.lines.size()) break;
    const std::string& text = topic.lines[line];
    screens_.put_text(w.top + 1 + i, w.left + 2, text.substr(0, std::min(text.size(), kLineWidth)),
                      kTextColour);
  }
  char keys[80];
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
  // Rounds up: at 20 lines a page, 41 lines give (41 + 19) / 20 = 3 pages. A topic without lines
  // still gets one page.
  const int pages =
      std::max(1, (static_cast<int>(topic.lines.size()) + kPageLines - 1) / kPageLines);
  CursorHidden cursor(display_);
  Covered covered(screens_, kHelpWindow);
  int page = 0;
  for (;;) {
    draw_help_page(topic, page, pages);
    // With false, F1 comes back as an ordinary code and beeps below, instead of opening help
    // inside help.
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
    // Home on the first page and End on the last are accepted silently, while PgUp on the first
    // page gives -1 and beeps.
    if (wanted < 0 || wanted >= pages ||
        (wanted == page && code != key::kHome && code != key::kEnd)) {
      tones_.error_beep();
      continue;
    }
    page = wanted;
  }
}

}  // namespace forms
