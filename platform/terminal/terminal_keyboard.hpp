// The keyboard on the terminal: bytes read from the terminal through the key decoder, the lone
// Esc decided by a short silence, Ctrl-C and SIGINT as Ctrl-Break ahead of every key waiting,
// Ctrl-Z as a stop, and the type-ahead buffer: every key typed is kept, only a held key (a run
// of identical keys) is bounded to the PC's 15 (a pasted text is kept whole).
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
  // A key held down (auto-repeat) waits in the buffer at most as often as the PC's 15-key
  // buffer held it: further identical keys in a row are dropped, so that the program never
  // lags far behind a released key.
  static constexpr std::size_t kHeldKeyRun = 15;
  // Keys typed (a burst of a slow link, a fast typist) are all kept, up to these many waiting.
  static constexpr std::size_t kMostWaiting = 4096;

  TerminalKeyboard(TerminalSession& session, TerminalDisplay& display, Process& process,
                   KeyboardOptions options);
  // While the window is too small keys wait (they would be typed blind) until it has grown;
  // Ctrl-C there ends the program without saving, as the size message says.
  KeyPress next_key() override;
  bool key_waiting() override;
  bool take_break() override;
  // One wait until input arrives (then read and taken in: keys kept, Ctrl-Z acted on, Ctrl-C
  // remembered), an interrupt (remembered as Ctrl-Break), a resize or the monotonic deadline;
  // what woke it. So that the keys typed while the program waits on its clock act as they come.
  TerminalSession::Wake take_in_until(std::int64_t deadline_ns);
  // Waits while the window is too small, with the size message shown: the keys typed meanwhile
  // are kept for when it has grown, Ctrl-C (or SIGINT) ends the program without saving.
  void hold_while_too_small();

 private:
  // Reads what arrives until the deadline (negative: none) or the end of a silence the decoder
  // waits for, and decodes it.
  void read_until(std::int64_t deadline_ns);
  // Decodes the bytes read and takes in the events.
  void take_in(const std::string& bytes);
  // Moves the decoded events into the buffer; replies are dropped.
  void take_events(std::string_view bytes);
  void keep(KeyPress press);
  // The press would make the run of identical typed keys at the end of the buffer longer than
  // a held key's.
  bool ends_a_held_run(const KeyPress& press) const;
  // Ctrl-Break first, then the oldest key waiting.
  std::optional<KeyPress> take_key();

  TerminalSession& session_;
  TerminalDisplay& display_;
  Process& process_;
  KeyDecoder decoder_;
  int keylog_fd_;
  std::deque<KeyPress> waiting_;  // the type-ahead buffer
  int breaks_ = 0;                // Ctrl-C pressed, not yet read
  std::size_t typed_run_ = 0;     // identical typed keys at the end of the buffer
  bool full_bell_rung_ = false;   // since a key was last taken
  bool pasting_ = false;
  std::uint32_t pastes_ = 0;
};

}  // namespace platform::terminal
