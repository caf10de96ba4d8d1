// The built program in a pseudo-terminal whose output a real terminal emulator (libvterm) reads;
// the emulator's replies go back to the program as a terminal's would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/vterm_screen.hpp"

namespace e2e {

struct Launch {
  std::vector<std::string> command = {};      // the program and its arguments
  std::string directory = {};                 // where it runs
  std::vector<std::string> environment = {};  // NAME=value, added to a fixed environment
  int rows = 25;
  int columns = 80;
  // Answer the kitty keyboard protocol's query as kitty does (before the DA1 reply).
  bool kitty_keyboard = false;
  // Answer XTVERSION (CSI > q) with this name, as kitty 0.26 answers "kitty(0.26.5)"; empty:
  // as libvterm answers it.
  std::string terminal_version = {};
  // Answer the query of kitty's notifications (OSC 99 ; ... p=? ST) as a later kitty does.
  bool answers_notification_query = false;
  // Bytes the emulator reads before the program starts (the user's own cursor style ...).
  std::string terminal_setup = {};
  // Answer the cursor-style query (DECRQSS), as xterm and kitty do; off: as terminals that keep
  // silent.
  bool answers_cursor_style = true;
  // Start the program as a job control shell does: in a process group of its own in the
  // foreground, its parent waiting in the terminal's session, so that it can be stopped.
  bool job_control = false;
};

class PtyTerminal {
 public:
  explicit PtyTerminal(const Launch& launch);
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;
  // Ends the program if it still runs.
  ~PtyTerminal();

  // Writes bytes as keys typed one by one: each key once the program has read the one before
  // (or after 300 ms), so that no more keys wait than a typist leaves waiting.
  void type(std::string_view bytes);
  // Writes the bytes at once, as keys typed faster than the program reads or as a paste.
  void type_at_once(std::string_view bytes);
  // Reads the program's output into the emulator for the given time (less if it ends).
  void pump(int milliseconds);
  // Pumps until the text shows anywhere on the screen; false after the timeout.
  bool wait_for(std::string_view text, int timeout_ms);
  // Pumps until the text has gone from the screen; false after the timeout.
  bool wait_gone(std::string_view text, int timeout_ms);
  // Pumps until the program ends; its wait status, or -1 after the timeout.
  int wait_exit(int timeout_ms);
  // Pumps until the program has stopped (with job_control); false after the timeout.
  bool wait_stopped(int timeout_ms);
  // With job_control: the shell takes the terminal back into its own process group, as a shell
  // does when its job stops (the shell's bg is then signal(SIGCONT)); and the shell's fg, the
  // program's group in the foreground again and continued. False when the terminal's
  // foreground did not change.
  bool shell_takes_the_terminal();
  bool foreground();
  // The terminal's line modes as the program left them.
  termios line_modes() const;
  void resize(int rows, int columns);
  // Sends the signal to the program (not to the shell that waits for it).
  void signal(int signal_number);
  // Closes the terminal as a closed window does: the kernel sends the program SIGHUP, and its
  // reads and writes of the terminal fail from then on.
  void hang_up();

  const VtermScreen& screen() const { return screen_; }
  // What the terminal would send for the focus and a keypad key now (not sent).
  std::string reports_of_focus_and_keypad() { return screen_.reports_of_focus_and_keypad(); }
  std::string screen_text() const;
  // Every byte the program wrote.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }
  // With job_control: the program itself (pid() is the shell that waits for it).
  pid_t job() const { return job_; }

 private:
  // Bytes written to the program that it has not read yet.
  int unread() const;
  // Asks the job control shell to change the terminal's foreground, and waits until it is the
  // group's.
  bool foreground_becomes(pid_t group, int shell_request);

  VtermScreen screen_;
  bool kitty_keyboard_;
  std::string terminal_version_;
  bool answers_notification_query_;
  bool answers_cursor_style_;
  int master_ = -1;
  std::string slave_name_;
  pid_t job_ = -1;  // the program when a shell of ours waits for it
  pid_t pid_ = -1;
  int status_ = -1;
  std::string output_;
};

// Runs the command without a terminal, standard input an empty pipe; its exit status and what
// it wrote on standard output and standard error.
struct PlainRun {
  int status = -1;
  std::string out;
  std::string err;
};
PlainRun run_without_terminal(const std::vector<std::string>& command);

}  // namespace e2e
