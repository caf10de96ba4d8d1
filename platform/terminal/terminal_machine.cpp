// Putting the real machine together from the environment's facts.
#include "platform/terminal/terminal_machine.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_system.hpp"
#include "platform/process_end.hpp"
#include "platform/shell_run.hpp"
#include "platform/terminal/shell_commands.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/terminal/terminal_facts.hpp"
#include "platform/terminal/terminal_keyboard.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "platform/terminal/terminal_speaker.hpp"
#include "platform/terminal/window_clock.hpp"

namespace platform::terminal {
namespace {

class TerminalProcess final : public Process {
 public:
  explicit TerminalProcess(TerminalSession& session) : session_(session) {}
  [[noreturn]] void exit(int code) override {
    session_.give_back();
    end_process(code);
  }
  void hold_stops(bool hold) override { session_.hold_stops(hold); }
  void set_on_hang_up(std::function<void()> deed) override {
    session_.set_on_hang_up(std::move(deed));
  }

 private:
  TerminalSession& session_;
};

RenderOptions render_options(const Environment& environment, const TerminalSession& session,
                             bool console) {
  return {.colours = colour_mode(environment.get("TERM"), environment.get("COLORTERM"),
                                 environment.get("NO_COLOR")),
          .linux_console = console,
          .font_slots = console && session.console_font_in_cp437_order()};
}

// AGENDOR9_KEYLOG names a file that each read of the keyboard is appended to, for finding out
// what a terminal sends. Opened before the terminal is taken, so that a failure can be told.
class KeyLog {
 public:
  explicit KeyLog(const Environment& environment) {
    std::optional<std::string> path = environment.get("AGENDOR9_KEYLOG");
    if (!path || path->empty()) return;
    fd_ = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd_ < 0)
      write_standard_error("agendor9: AGENDOR9_KEYLOG: " + *path + ": " + system_error_text(errno) +
                           " (no key log written)\n");
  }
  KeyLog(const KeyLog&) = delete;
  KeyLog& operator=(const KeyLog&) = delete;
  ~KeyLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

KeyboardOptions keyboard_options(const Environment& environment, const KeyLog& log) {
  return {.esc_wait_ms = esc_delay_ms(environment.get("ESCDELAY"), KeyDecoder::kEscWaitMs),
          .keylog_fd = log.fd()};
}

}  // namespace

struct TerminalMachine::Parts {
  explicit Parts(std::vector<std::string> program_directories)
      : commands{session, environment, std::move(program_directories),
                 [this] { display.refresh(true); }} {}
  Environment& environment = system_environment();
  KeyLog key_log{environment};
  bool console = linux_console(environment.get("TERM"));
  // The callbacks reach parts built after the one they are given to; they are only called once
  // every part is there.
  TerminalSession session{STDIN_FILENO, STDOUT_FILENO, console, [this] { display.refresh(false); }};
  TerminalDisplay display{session, render_options(environment, session, console),
                          [this](std::int64_t duration_ns) { clock.sleep_for(duration_ns); }};
  TerminalSpeaker speaker{session, STDOUT_FILENO, environment.get("SSH_CONNECTION").has_value()};
  LocalDate date;
  HeapMemory memory;
  TerminalProcess process{session};
  TerminalKeyboard keyboard{session, display, process, keyboard_options(environment, key_log)};
  WindowClock clock{session, display, keyboard};
  WindowTimer timer{clock};
  WindowSpeaker tones{clock, speaker};
  ShellCommands commands;
  Machine machine{display, keyboard, timer,          tones,       date,
                  memory,  commands, system_files(), environment, process};
};

TerminalMachine::TerminalMachine(std::vector<std::string> program_directories)
    : parts_(std::make_unique<Parts>(std::move(program_directories))) {
  // Nothing of the program is shown, and nothing of it runs, before the window can show it.
  parts_->keyboard.hold_while_too_small();
}

TerminalMachine::~TerminalMachine() {
  parts_->session.give_back();
}

Machine& TerminalMachine::machine() {
  return parts_->machine;
}

}  // namespace platform::terminal
