// The command interpreter on a Unix machine: a program named as DOS named it ("BRINDOX2.EXE") is
// looked for in the current directory, then along PATH, then in the installation's own
// directories, and started through the interpreter that COMSPEC names (else /bin/sh) with no
// arguments; the terminal is the user's while it runs.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace platform::terminal {

// The path of the executable regular file named name in the current directory (as "./name"),
// else in the first PATH directory holding one (an empty PATH entry is the current directory),
// else in the first of the further directories holding one; none when there is none.
std::optional<std::string> find_program(std::string_view name,
                                        const std::optional<std::string>& path,
                                        std::span<const std::string> further = {});

// The interpreter that runs the program: COMSPEC when it names an executable file (a bare name
// is looked for along PATH), else /bin/sh.
std::string command_interpreter(const std::optional<std::string>& comspec,
                                const std::optional<std::string>& path);

class ShellCommands final : public CommandInterpreter {
 public:
  // after_child runs once the terminal is the program's again (the display repaints there).
  // Programs are looked for in the further directories after PATH.
  ShellCommands(TerminalSession& session, const Environment& environment,
                std::vector<std::string> further_directories, std::function<void()> after_child);
  // A program that is not found is not started, leaves no trace on the screen and gives false.
  bool run(std::string_view program) override;

 private:
  TerminalSession& session_;
  const Environment& environment_;
  std::vector<std::string> further_directories_;
  std::function<void()> after_child_;
};

}  // namespace platform::terminal
