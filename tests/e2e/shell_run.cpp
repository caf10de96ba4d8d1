// The program in a session of its own with pipes for its three standard streams; both output
// pipes are read together, so that neither can fill up and stop the program.
#include "tests/e2e/shell_run.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/e2e/fake_date.hpp"

namespace e2e {
namespace {

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts)
    result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

std::vector<std::string> command_line(const ShellCommand& command) {
  std::vector<std::string> line = {command.program};
  line.insert(line.end(), command.arguments.begin(), command.arguments.end());
  return line;
}

// Reads both pipes to their ends (poll passes over a descriptor of -1).
void drain(int out, int err, ShellRun& run) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = (out >= 0) + (err >= 0);
  while (open > 0 && poll(fds, 2, 30000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ShellRun run_from_shell(const ShellCommand& command) {
  ShellRun run;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
  if (command.output_closed) close(out[0]);
  std::vector<std::string> line = command_line(command);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(command.directory.c_str()) != 0) _exit(126);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[1], err[0], err[1]})
      close(fd);
    if (!command.output_closed) close(out[0]);
    setenv("TZ", "UTC", 1);
    // Nothing of the user's own: not the notes' directory, not the desktop's bus, not the state
    // of the notifications (a run that needs one is given it by its test).
    for (const char* name :
         {"AGENDOR9_DIR", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"})
      unsetenv(name);
    setenv("HOME", "/nonexistent", 1);
    if (!command.date.empty()) {
      for (const std::string& entry : fake_date_environment(command.date)) {
        std::size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    for (const std::string& entry : command.environment) {
      const std::size_t equals = entry.find('=');
      if (equals == std::string::npos)
        unsetenv(entry.c_str());
      else
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    std::vector<char*> arguments = pointers(line);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  for (int fd : {in[0], in[1], out[1], err[1]})
    close(fd);
  drain(command.output_closed ? -1 : out[0], err[0], run);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

}  // namespace e2e
