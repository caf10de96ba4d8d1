// Finding and starting a program through the command interpreter. The interpreter gets a fixed
// script and the program's path as its own argument, never a command text built from names.
#include "platform/terminal/shell_commands.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process_end.hpp"
#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

bool executable_file(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> find_along(std::string_view name, const std::string& path) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find(':', start);
    std::string directory = path.substr(start, end == std::string::npos ? end : end - start);
    std::string candidate = (directory.empty() ? std::string(".") : directory) + "/";
    candidate += name;
    if (executable_file(candidate)) return candidate;
    if (end == std::string::npos) return std::nullopt;
    start = end + 1;
  }
}

// The interpreter's script: run the program given as its first argument ($0).
constexpr char kScript[] = "exec \"$0\"";

// What a full-screen program may leave on is turned off before the program takes the screen
// again: left on, a click or the window's focus would arrive as keys, and the keypad's digits as
// other codes.
using sequence::kChildModesOff;

}  // namespace

std::optional<std::string> find_program(std::string_view name,
                                        const std::optional<std::string>& path,
                                        std::span<const std::string> further) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string here = "./" + std::string(name);
  if (executable_file(here)) return here;
  if (path) {
    if (auto found = find_along(name, *path)) return found;
  }
  for (const std::string& directory : further) {
    if (directory.empty()) continue;
    std::string candidate = directory + "/" + std::string(name);
    if (executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string command_interpreter(const std::optional<std::string>& comspec,
                                const std::optional<std::string>& path) {
  if (comspec && !comspec->empty()) {
    if (comspec->find('/') != std::string::npos) {
      if (executable_file(*comspec)) return *comspec;
    } else if (path) {
      if (auto found = find_along(*comspec, *path)) return *found;
    }
  }
  return "/bin/sh";
}

ShellCommands::ShellCommands(TerminalSession& session, const Environment& environment,
                             std::vector<std::string> further_directories,
                             std::function<void()> after_child)
    : session_(session),
      environment_(environment),
      further_directories_(std::move(further_directories)),
      after_child_(std::move(after_child)) {}

bool ShellCommands::run(std::string_view program) {
  std::optional<std::string> path = environment_.get("PATH");
  std::optional<std::string> found = find_program(program, path, further_directories_);
  if (!found) return false;
  std::string interpreter = command_interpreter(environment_.get("COMSPEC"), path);

  session_.give_back();
  session_.ignore_interrupts(true);
  pid_t child = fork();
  if (child == 0) {
    // The child gets the signals as a shell would give them.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    ::signal(SIGWINCH, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const char* arguments[] = {interpreter.c_str(), "-c", kScript, found->c_str(), nullptr};
    execv(interpreter.c_str(), const_cast<char* const*>(arguments));
    end_process_at_once(127);
  }
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // The program's outcome is its own business.
  session_.ignore_interrupts(false);
  session_.write(kChildModesOff);
  session_.take();
  if (after_child_) after_child_();
  return true;
}

}  // namespace platform::terminal
