// The help key: the topic in force, the help window that pages through a topic until Esc, and
// the three messages when no help can be shown.
#include <algorithm>
#include <cstdio>

#include "forms/form_state.hpp"
#include "forms/help_file.hpp"

namespace forms {
namespace {

constexpr Window kHelpWindow{3, 3, 20, 76};
constexpr int kPageLines = kHelpWindow.rows - 2;
constexpr std::size_t kLineWidth = kHelpWindow.columns - 4;
constexpr std::uint8_t kFrameColour = 0x3F;  // white on cyan
constexpr std::uint8_t kTextColour = 0x30;   // black on cyan
constexpr std::uint8_t kTitleColour = 0x3E;  // yellow on cyan

void draw_help_page(FormService::State& state, const HelpTopic& topic, int page, int pages) {
  const Window& w = kHelpWindow;
  const int bottom = w.top + w.rows - 1;
  state.draw_frame(w, kFrameColour, kTextColour);
  const std::string title =
      " " + fixed(topic.title, std::min(topic.title.size(), kLineWidth)) + " ";
  state.put_text(w.top, w.left + (w.columns - static_cast<int>(title.size())) / 2, title,
                 kTitleColour);
  for (int i = 0; i < kPageLines; ++i) {
    const std::size_t line = static_cast<std::size_t>(page * kPageLines + i);
    if (line >= topic.lines.size()) break;
    const std::string& text = topic.lines[line];
    state.put_text(w.top + 1 + i, w.left + 2, text.substr(0, std::min(text.size(), kLineWidth)),
                   kTextColour);
  }
  char keys[80];
  std::snprintf(keys, sizeof keys, " Esc: volver   PgUp PgDn: otra p\xA0gina   %d/%d ", page + 1,
                pages);
  state.put_text(bottom, w.left + (w.columns - static_cast<int>(std::string_view(keys).size())) / 2,
                 keys, kTitleColour);
}

}  // namespace

std::string FormService::State::topic_in_force() const {
  if (stack.empty()) return help_topic;
  const OpenScreen& open = stack.back();
  if (!open.fields.empty()) {
    const int field = open.fields[static_cast<std::size_t>(open.current_field - 1)];
    const std::string_view field_help = open.screen->elements[static_cast<std::size_t>(field)].help;
    if (!field_help.empty()) return std::string(field_help);
  }
  if (!open.screen->help.empty()) return std::string(open.screen->help);
  return help_topic;
}

void FormService::State::show_help(std::string_view topic_name) {
  const std::optional<std::string> file =
      read_help_file(machine.files, machine.environment, help_file, options.help_directory);
  if (!file) {
    help_message(settings.help_file_not_found);
    return;
  }
  HelpTopic topic;
  switch (find_topic(*file, topic_name, topic)) {
    case HelpSearch::kNotHelpFile:
      help_message(settings.not_a_help_file);
      return;
    case HelpSearch::kNoTopic:
      help_message(settings.topic_not_found);
      return;
    case HelpSearch::kFound:
      break;
  }

  const int pages =
      std::max(1, (static_cast<int>(topic.lines.size()) + kPageLines - 1) / kPageLines);
  CursorHidden cursor(display);
  Covered covered(*this, kHelpWindow);
  int page = 0;
  for (;;) {
    draw_help_page(*this, topic, page, pages);
    const KeyCode code = next_key(false);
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
    if (wanted < 0 || wanted >= pages ||
        (wanted == page && code != key::kHome && code != key::kEnd)) {
      error_beep();
      continue;
    }
    page = wanted;
  }
}

}  // namespace forms
