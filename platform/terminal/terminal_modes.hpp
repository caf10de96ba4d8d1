// The terminal taken and given back: raw mode, the screen and keyboard modes, and the start's
// queries with what their replies allow (kitty's keyboard protocol, the cursor style the user
// had, kitty's notifications). What takes and gives back the terminal is kept up to date in the
// signal guard, so that a signal handler does the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/terminal/input_wait.hpp"
#include "platform/terminal/signal_guard.hpp"

namespace platform::terminal {

class TerminalModes {
 public:
  // The replies to the queries are read through the input's waits; the bytes of keys read
  // meanwhile go back to it.
  TerminalModes(SignalGuard& guard, InputWait& input, int output_fd, bool linux_console);

  // Raw mode, alternate screen, keyboard modes, bracketed paste, no autowrap, cursor hidden. The
  // first time it also asks whether the terminal speaks the kitty keyboard protocol, which cursor
  // style it has and (beyond the Linux console, which would show an OSC's text) whether it
  // passes kitty's notifications on; the replies are awaited later.
  void take();
  // Reads the replies to the first take's queries (until the attributes reply, or 300 ms after
  // asking) and puts the keyboard mode they allow in force; at once when done already.
  void await_replies();
  // Puts the terminal back as it was found (see SignalGuard::give_back), the replies awaited
  // first when the terminal is taken.
  void give_back();
  // The terminal passes kitty's notifications (OSC 99) on to the desktop, as its replies told
  // (awaited first when they are still due).
  bool forwards_notifications();

 private:
  void set_ways();

  SignalGuard& guard_;
  InputWait& input_;
  int output_fd_;
  bool linux_console_;
  bool asked_ = false;
  bool kitty_ = false;
  bool notifying_ = false;
  std::optional<int> cursor_style_;  // DECSCUSR's value as the terminal told it
  std::int64_t reply_deadline_ = 0;
};

}  // namespace platform::terminal
