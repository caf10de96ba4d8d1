// The signals while the program has the terminal, and the way back that a signal handler takes.
// The guard is the one owner of the process-wide state the handlers use: what gives the terminal
// back and what takes it again (filled before the terminal is taken), the pipe on which the
// handlers leave their notes for the program, and a hang-up put off until the program has done
// its deed. Only one guard exists at a time.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform::terminal {

// Writes every byte, waiting while the terminal is busy; gives up when it is gone. Safe in a
// signal handler.
void write_all(int fd, std::string_view bytes);

class SignalGuard {
 public:
  // Saves the terminal's modes and installs the handlers: every signal that ends the program
  // gives the terminal back first, a stop gives it back and takes it again when the program goes
  // on, a resize, SIGCONT and SIGINT leave a note. Memory running out gives the terminal back too.
  SignalGuard(int input_fd, int output_fd);
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  ~SignalGuard();

  // The terminal's modes as the program found them.
  const termios& found_modes() const;
  // What takes the terminal again after a stop (its modes and bytes) and what gives it back.
  void set_ways(const termios& taken_modes, std::string_view enter, std::string_view leave);
  // Puts the terminal in the modes of set_ways; keys typed before stay in its buffer, as on the PC.
  void apply_taken_modes();
  bool taken() const;
  // The terminal has been taken in the modes and with the bytes of set_ways.
  void mark_taken();
  // A reply to the start's queries is still on its way (the way back then waits for it).
  void set_reply_due(bool due);
  bool reply_due() const;
  // Gives the terminal back, as a handler does: the bytes of set_ways, late replies drained,
  // the modes found restored. Nothing when it is not taken.
  void give_back();

  // The notes left since the last look: whether the window was resized or a stop has gone by
  // (the screen is then shown anew) and how many interrupts (SIGINT) came.
  struct Notes {
    bool resized = false;
    int interrupts = 0;
  };
  Notes take_notes();
  // The descriptor that can be read when a note is waiting.
  int notes_fd() const;

  // What is done when the terminal is closed (SIGHUP, or the end of its input) or SIGTERM
  // comes, before the program ends by that signal: at the next wait, with the terminal given
  // back. Empty: such a signal ends the program at once (the terminal given back first).
  void set_on_hang_up(std::function<void()> deed);
  // A hang-up (or SIGTERM) waits for its deed.
  bool hang_up_waiting() const;
  // The terminal given back, the deed done, and the end by the hang-up's signal.
  [[noreturn]] void end_by_hang_up();
  // The terminal's input has ended: the end as by SIGHUP (after the deed, when there is one).
  [[noreturn]] void end_by_closed_input();

  // While held, a stop from outside waits until the hold ends (a save is never left half done).
  void hold_stops(bool hold);
  // Ctrl-Z: stops the program's process group as the terminal's own Ctrl-Z would (SIGTSTP), so
  // that it goes exactly as a stop from outside (held during a save).
  void suspend();
  // The monotonic time the program has spent stopped so far, which its clock does not count.
  std::int64_t stopped_ns() const;
  // While a child program runs the program ignores SIGINT and SIGQUIT, as a shell does.
  void ignore_interrupts(bool ignore);

 private:
  std::function<void()> on_hang_up_;
};

}  // namespace platform::terminal
