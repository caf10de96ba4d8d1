// The framed boxes of the form service: the stop box, the stop for program errors, the help
// window and its messages, and the program's message box. Each saves the cells it covers and
// puts them back; none touches the screen stack's screens, so the program goes on where it was.
// The boxes keep no state of their own.
#pragma once

#include <string>
#include <string_view>

#include "forms/help_lookup.hpp"
#include "forms/key_reader.hpp"
#include "forms/screen_stack.hpp"
#include "forms/tones.hpp"

namespace forms {

// Where the boxes lie on the display, all of them below its blank top rows: the stop box, the
// message why no help can be shown, the help window, and the top row of the message box (centred
// across, as wide as its longest line).
inline constexpr Window kStopBox{10, 16, 7, 50};
inline constexpr Window kHelpMessage{9, 20, 3, 40};
inline constexpr Window kHelpWindow{3, 3, 20, 76};
inline constexpr int kMessageBoxRow = 11;

class Boxes {
 public:
  Boxes(ScreenStack& screens, KeyReader& keys, Tones& tones, const HelpLookup& help,
        platform::Display& display, platform::Process& process, std::string version_text);

  // The stop box: returns on Enter or Ctrl-Enter; Esc, Ctrl-Esc and Ctrl-Q end the program with
  // exit code 0. For an error it shows the error text in quotes, for Ctrl-Break "Ctrl-Break".
  void stop_box_for_error(std::string_view error_text);
  void stop_box_for_break();
  // The stop box with the error text and "Press any key to end the program"; after a key the
  // program ends with exit code 1.
  [[noreturn]] void program_error(std::string_view error_text);
  // A box with the text, one row for each of its lines (split at LF), until a key.
  void message_box(std::string_view text);
  // The help window for the topic (help.cpp), or the message why none can be shown.
  void show_help(std::string_view topic);

 private:
  void stop_box(std::string_view shown_text);
  void draw_stop_box(std::string_view shown_text, std::string_view key_line);
  void draw_message(const Window& box, std::string_view text);
  void help_message(std::string_view text);
  void draw_help_page(const HelpTopic& topic, int page, int pages);

  ScreenStack& screens_;
  KeyReader& keys_;
  Tones& tones_;
  const HelpLookup& help_;
  platform::Display& display_;
  platform::Process& process_;
  std::string version_text_;
};

}  // namespace forms
