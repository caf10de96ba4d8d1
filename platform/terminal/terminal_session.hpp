// The controlling terminal while the program runs: raw mode, the alternate screen and the
// keyboard modes taken at start and given back at every way out (normal end, the end of the
// process, a terminating signal, a crash), the window size, waiting for input, and the signals
// that reach the program (a resize, an interrupt from outside).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::terminal {

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

class TerminalSession {
 public:
  // Takes over the terminal on the two descriptors. Only one session exists at a time.
  TerminalSession(int input_fd, int output_fd, bool linux_console);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // Raw mode, alternate screen, keyboard modes, bracketed paste, no autowrap, cursor hidden. The
  // first time it also asks whether the terminal speaks the kitty keyboard protocol and which
  // cursor style it has; the replies are awaited later.
  void take();
  // Reads the replies to the first take's queries (until the attributes reply, or 300 ms after
  // asking) and puts the keyboard mode they allow in force; at once when done already. Called
  // before the first frame, before input is read and before the terminal is given back.
  void await_replies();
  // Puts the terminal back as it was found: keyboard modes, attributes, the cursor and its style,
  // autowrap, paste mode, main screen; late replies drained; the saved terminal modes restored.
  // Nothing when not taken. A stop from outside (SIGTSTP, SIGTTIN, SIGTTOU) does the same before
  // the program stops, and takes the terminal again when it goes on (then as after a resize).
  void give_back();

  // Writes all the bytes (in one write call unless the system takes fewer).
  void write(std::string_view bytes);
  // The terminal passes kitty's notifications (OSC 99) on to the desktop, as its replies to the
  // start's queries told (awaited first when they are still due).
  bool forwards_notifications();
  // The window size now; 25 x 80 when the terminal does not tell.
  WindowSize size() const;

  enum class Wake { kInput, kTimeout, kInterrupt, kResized };
  // Waits until input can be read and an interrupt (SIGINT) arrives (both only when input is
  // wanted: a sleep leaves an interrupt for the keyboard), the window is resized (on_resize has
  // then been called) or the monotonic deadline passes (never with a negative deadline).
  Wake wait(std::int64_t deadline_ns, bool want_input);
  // Sleeps until the monotonic deadline, still answering resizes.
  void sleep_until(std::int64_t deadline_ns);
  // The bytes that can be read now (the bytes read while asking the terminal come first).
  std::string read_input();
  // Takes one interrupt that arrived, if any.
  bool take_interrupt();
  // The live Shift/Alt/Ctrl state of the Linux console as modifier bits, or none elsewhere.
  std::optional<unsigned> console_modifiers() const;
  // The console's font is in code page 437 order (only asked on the Linux console).
  bool console_font_in_cp437_order() const;
  // While held, a stop from outside waits until the hold ends (a save is never left half done).
  void hold_stops(bool hold);
  // Ctrl-Z: stops the program's process group as the terminal's own Ctrl-Z would (SIGTSTP), so
  // that it goes exactly as a stop from outside (held during a save).
  void suspend();
  // The monotonic time the program has spent stopped so far, which its clock does not count.
  std::int64_t stopped_ns() const;
  // While a child program runs the program ignores SIGINT and SIGQUIT, as a shell does.
  void ignore_interrupts(bool ignore);
  // What is done when the terminal is closed (SIGHUP, or the end of its input) or SIGTERM
  // comes, before the program ends by that signal: at the next wait, with the terminal given
  // back. Empty: such a signal ends the program at once (the terminal given back first).
  void set_on_hang_up(std::function<void()> deed);

  int output_fd() const { return output_fd_; }
  std::function<void()> on_resize;

 private:
  void set_leave();
  void drain_signal_pipe();
  // The terminal given back, the deed for a hang-up done, and the end by its signal.
  [[noreturn]] void end_by_hang_up();

  int input_fd_;
  int output_fd_;
  bool linux_console_;
  bool asked_ = false;
  bool kitty_ = false;
  bool notifying_ = false;           // see forwards_notifications()
  std::optional<int> cursor_style_;  // DECSCUSR's value as the terminal told it
  std::int64_t reply_deadline_ = 0;
  bool resized_ = false;
  int interrupts_ = 0;
  std::string pending_input_;
  std::function<void()> on_hang_up_;
};

}  // namespace platform::terminal
