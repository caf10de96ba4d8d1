// The controlling terminal while the program runs, as its parts put together: the signal guard
// (every way out gives the terminal back: normal end, the end of the process, a terminating
// signal, a crash, a stop), the terminal's modes with the start's queries, and the wait for
// input; besides them the window size and the Linux console's own facts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/input_wait.hpp"
#include "platform/terminal/signal_guard.hpp"
#include "platform/terminal/terminal_modes.hpp"

namespace platform::terminal {

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

class TerminalSession {
 public:
  using Wake = InputWait::Wake;

  // Takes over the terminal on the two descriptors. Only one session exists at a time. A wait
  // that sees the window resized (or the program gone on after a stop) calls on_resize first.
  TerminalSession(int input_fd, int output_fd, bool linux_console, std::function<void()> on_resize);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // See TerminalModes: the terminal taken, the start's replies awaited, the terminal given back
  // (a stop from outside gives it back and takes it again when the program goes on).
  void take() { modes_.take(); }
  void await_replies() { modes_.await_replies(); }
  void give_back() { modes_.give_back(); }
  bool forwards_notifications() { return modes_.forwards_notifications(); }

  // Writes all the bytes (in one write call unless the system takes fewer).
  void write(std::string_view bytes) const { write_all(output_fd_, bytes); }
  // The window size now; 25 x 80 when the terminal does not tell.
  WindowSize size() const;

  // See InputWait; the start's replies are awaited before input is waited for or read.
  Wake wait(std::int64_t deadline_ns, bool want_input);
  // Sleeps until the monotonic deadline, still answering resizes.
  void sleep_until(std::int64_t deadline_ns);
  std::string read_input();
  bool take_interrupt() { return input_.take_interrupt(); }

  // The live Shift/Alt/Ctrl state of the Linux console as modifier bits, or none elsewhere.
  std::optional<unsigned> console_modifiers() const;
  // The console's font is in code page 437 order (only asked on the Linux console).
  bool console_font_in_cp437_order() const;

  // See SignalGuard.
  void hold_stops(bool hold) { guard_.hold_stops(hold); }
  void suspend() { guard_.suspend(); }
  std::int64_t stopped_ns() const { return guard_.stopped_ns(); }
  void ignore_interrupts(bool ignore) { guard_.ignore_interrupts(ignore); }
  void set_on_hang_up(std::function<void()> deed) { guard_.set_on_hang_up(std::move(deed)); }

  int output_fd() const { return output_fd_; }

 private:
  int input_fd_;
  int output_fd_;
  bool linux_console_;
  SignalGuard guard_;
  InputWait input_;
  TerminalModes modes_;
};

}  // namespace platform::terminal
