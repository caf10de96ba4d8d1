// The keyboard on the terminal: bytes read from the terminal through the key decoder, the lone
// Esc decided by a short silence, Ctrl-C and SIGINT as Ctrl-Break, a character without a code
// page 437 form refused with the error beep.
#pragma once

#include "platform/machine.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace platform::terminal {

class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard(TerminalSession& session, TerminalDisplay& display, Speaker& speaker,
                   Process& process);
  // While the window is too small keys wait (they would be typed blind) until it has grown;
  // Ctrl-C there ends the program without saving, as the size message says.
  KeyPress next_key() override;
  bool key_waiting() override;
  // Waits while the window is too small, with the size message shown: the keys typed meanwhile
  // are kept for when it has grown, Ctrl-C (or SIGINT) ends the program without saving.
  void hold_while_too_small();

 private:
  // Reads what arrives until the deadline (negative: none) or the end of a silence the decoder
  // waits for, and decodes it.
  void read_until(std::int64_t deadline_ns);
  // The next key press from the decoded events; replies are dropped, refusals beep.
  std::optional<KeyPress> take_key();

  TerminalSession& session_;
  TerminalDisplay& display_;
  Speaker& speaker_;
  Process& process_;
  KeyDecoder decoder_;
  std::optional<KeyPress> waiting_;  // seen by key_waiting(), not yet read
};

}  // namespace platform::terminal
