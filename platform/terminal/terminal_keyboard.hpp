// The keyboard on the terminal: bytes read from the terminal through the key decoder, the lone
// Esc decided by a short silence, Ctrl-C and SIGINT as Ctrl-Break ahead of every key waiting,
// and the PC's type-ahead buffer of 15 keys (a pasted text is kept whole).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace platform::terminal {

struct KeyboardOptions {
  int esc_wait_ms = KeyDecoder::kEscWaitMs;
  // Where each read's bytes and the keys decoded from them are appended, or -1.
  int keylog_fd = -1;
};

class TerminalKeyboard final : public Keyboard {
 public:
  // The PC's keyboard buffer: keys typed beyond these are dropped.
  static constexpr std::size_t kTypeAhead = 15;

  TerminalKeyboard(TerminalSession& session, TerminalDisplay& display, Process& process,
                   KeyboardOptions options);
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
  // Moves the decoded events into the buffer; replies are dropped.
  void take_events(std::string_view bytes);
  void keep(KeyPress press);
  // Ctrl-Break first, then the oldest key waiting.
  std::optional<KeyPress> take_key();

  TerminalSession& session_;
  TerminalDisplay& display_;
  Process& process_;
  KeyDecoder decoder_;
  int keylog_fd_;
  std::deque<KeyPress> waiting_;  // the type-ahead buffer
  int breaks_ = 0;                // Ctrl-C pressed, not yet read
  bool full_bell_rung_ = false;   // since the buffer last had room
  bool pasting_ = false;
  std::uint32_t pastes_ = 0;
};

}  // namespace platform::terminal
