// The wait for input: for bytes from the terminal, for the notes that the signal handlers leave
// (a resize, an interrupt, a stop gone by, a hang-up), or for a deadline on the monotonic clock;
// and the reading of what arrived.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/terminal/signal_guard.hpp"

namespace platform::terminal {

class InputWait {
 public:
  enum class Wake { kInput, kTimeout, kInterrupt, kResized };
  // on_resize is called when a wait sees that the window has been resized (or the program has
  // gone on after a stop), before the wait returns kResized.
  InputWait(SignalGuard& guard, int input_fd, std::function<void()> on_resize);

  // Waits until input can be read and an interrupt (SIGINT) arrives (both only when input is
  // wanted: a sleep leaves an interrupt for the keyboard), the window is resized or the
  // monotonic deadline passes (never with a negative deadline). A hang-up waiting for its deed
  // ends the program here.
  Wake wait(std::int64_t deadline_ns, bool want_input);
  // The bytes that can be read now, those kept back first; a terminal that has hung up ends the
  // program as SIGHUP does.
  std::string read();
  // Bytes read before the program asked for them (while the start's replies were awaited): the
  // next read gives them first.
  void keep(std::string bytes);
  // Takes one interrupt that arrived, if any.
  bool take_interrupt();

 private:
  void look_at_notes();

  SignalGuard& guard_;
  int input_fd_;
  std::function<void()> on_resize_;
  bool resized_ = false;
  int interrupts_ = 0;
  std::string kept_;
};

}  // namespace platform::terminal
