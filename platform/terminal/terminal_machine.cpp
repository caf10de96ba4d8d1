// Putting the real machine together from the environment's facts.
#include "platform/terminal/terminal_machine.hpp"

#include <unistd.h>

#include <cstdlib>

#include "platform/file_system.hpp"
#include "platform/terminal/shell_commands.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/terminal/terminal_facts.hpp"
#include "platform/terminal/terminal_keyboard.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "platform/terminal/terminal_speaker.hpp"

namespace platform::terminal {
namespace {

class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) const override {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  }
};

class MonotonicTimer final : public Timer {
 public:
  explicit MonotonicTimer(TerminalSession& session) : session_(session) {}
  std::uint32_t periods() override { return ns_to_periods(monotonic_ns() - start_); }
  void wait(std::uint32_t periods) override {
    session_.sleep_until(monotonic_ns() + periods_to_ns(periods));
  }

 private:
  TerminalSession& session_;
  std::int64_t start_ = monotonic_ns();
};

class TerminalProcess final : public Process {
 public:
  explicit TerminalProcess(TerminalSession& session) : session_(session) {}
  [[noreturn]] void exit(int code) override {
    session_.give_back();
    std::exit(code);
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

}  // namespace

struct TerminalMachine::Parts {
  explicit Parts(std::vector<std::string> program_directories)
      : commands{session, environment, std::move(program_directories),
                 [this] { display.refresh(true); }} {}
  SystemEnvironment environment;
  bool console = linux_console(environment.get("TERM"));
  TerminalSession session{STDIN_FILENO, STDOUT_FILENO, console};
  TerminalDisplay display{session, render_options(environment, session, console)};
  TerminalSpeaker speaker{session, STDOUT_FILENO, environment.get("SSH_CONNECTION").has_value()};
  MonotonicTimer timer{session};
  LocalDate date;
  HeapMemory memory;
  TerminalProcess process{session};
  TerminalKeyboard keyboard{session, display, speaker, process};
  ShellCommands commands;
  Machine machine{display, keyboard, timer,          speaker,     date,
                  memory,  commands, system_files(), environment, process};
};

TerminalMachine::TerminalMachine(std::vector<std::string> program_directories)
    : parts_(std::make_unique<Parts>(std::move(program_directories))) {
  parts_->session.on_resize = [this] { parts_->display.refresh(false); };
}

TerminalMachine::~TerminalMachine() {
  parts_->session.give_back();
}

Machine& TerminalMachine::machine() {
  return parts_->machine;
}

}  // namespace platform::terminal
