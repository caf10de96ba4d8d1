// The real machine: the controlling terminal as display and keyboard, the monotonic clock as the
// PC timer, the sound card (or console, or bell) as the speaker, the local date, the heap's free
// memory, the shell as the command interpreter, the system's files and environment. Building it
// takes the terminal; destroying it (or ending the process through it) gives the terminal back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/machine.hpp"

namespace platform::terminal {

class TerminalMachine {
 public:
  // Takes the terminal on standard input and output, which must both be terminals. The command
  // interpreter looks for programs in the program directories after PATH.
  explicit TerminalMachine(std::vector<std::string> program_directories = {});
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;
  ~TerminalMachine();

  Machine& machine();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::terminal
