// forkpty, the program's output into libvterm, and the emulator's replies back.
#include "tests/e2e/pty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace e2e {
namespace {

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts)
    out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "TZ=UTC",
                                          "PATH=/usr/bin:/bin"};
  if (const char* home = std::getenv("HOME")) environment.push_back(std::string("HOME=") + home);
  // The sanitizers' settings travel with the program they check.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  for (const std::string& entry : extra) {
    std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    environment.push_back(entry);
  }
  return environment;
}

// The length of the first key of the bytes: an escape sequence whole (CSI, the Linux console's
// CSI [ X, SS3, Esc before a sequence or one byte), a UTF-8 character whole, else one byte.
std::size_t first_key_length(std::string_view bytes) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (lead == 0x1B && bytes.size() > 1) {
    if (bytes[1] == 0x1B) return 1 + first_key_length(bytes.substr(1));
    if (bytes[1] == 'O') return std::min<std::size_t>(3, bytes.size());
    if (bytes[1] != '[') return 2;
    std::size_t n = bytes.size() > 2 && bytes[2] == '[' ? 3 : 2;
    while (n < bytes.size() && !(bytes[n] >= 0x40 && bytes[n] <= 0x7E))
      ++n;
    return std::min(n + 1, bytes.size());
  }
  std::size_t n = 1;
  if (lead >= 0xC0)
    while (n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
      ++n;
  return n;
}

// Removes the DCS strings (ESC P ... ESC \\) from the replies.
void drop_strings(std::string& replies) {
  for (std::size_t start; (start = replies.find("\x1bP")) != std::string::npos;) {
    std::size_t end = replies.find("\x1b\\", start);
    replies.erase(start, end == std::string::npos ? std::string::npos : end + 2 - start);
  }
}

pid_t g_job = -1;

// The shell's answers to the test, as signals: SIGUSR1 takes the terminal back into the shell's
// own process group, as a shell does when its job stops; SIGUSR2 is the shell's fg: the job's
// group in the foreground again, then SIGCONT.
void on_shell_request(int signal_number) {
  tcsetpgrp(STDIN_FILENO, signal_number == SIGUSR1 ? getpgrp() : g_job);
  if (signal_number == SIGUSR2) kill(g_job, SIGCONT);
}

// What a job control shell does with a command in the terminal it leads: the program in a
// process group of its own, made the foreground one before it starts; then the shell waits
// while it runs or stops, and ends as it ended. The program's pid goes to the report pipe.
[[noreturn]] void run_as_job(char* const* arguments, char* const* variables, int report) {
  int go[2];
  if (pipe(go) != 0) _exit(126);
  pid_t job = fork();
  if (job == 0) {
    close(go[1]);
    char ready;
    if (read(go[0], &ready, 1) != 1) _exit(126);
    execvpe(arguments[0], arguments, variables);
    _exit(127);
  }
  ::signal(SIGTTOU, SIG_IGN);
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  g_job = job;
  ::signal(SIGUSR1, on_shell_request);
  ::signal(SIGUSR2, on_shell_request);
  if (write(go[1], "g", 1) != 1 || write(report, &job, sizeof job) != sizeof job) _exit(126);
  int status = 0;
  for (;;) {
    const pid_t waited = waitpid(job, &status, WUNTRACED);
    if (waited < 0 && errno == EINTR) continue;
    if (waited != job || !WIFSTOPPED(status)) break;
  }
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

}  // namespace

PtyTerminal::PtyTerminal(const Launch& launch)
    : screen_(launch.rows, launch.columns),
      kitty_keyboard_(launch.kitty_keyboard),
      terminal_version_(launch.terminal_version),
      answers_notification_query_(launch.answers_notification_query),
      answers_cursor_style_(launch.answers_cursor_style) {
  screen_.feed(launch.terminal_setup);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.rows);
  size.ws_col = static_cast<unsigned short>(launch.columns);
  std::vector<std::string> command = launch.command;
  std::vector<std::string> environment = child_environment(launch.environment);
  int report[2] = {-1, -1};
  if (launch.job_control && pipe(report) != 0) return;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
    std::vector<char*> arguments = pointers(command);
    std::vector<char*> variables = pointers(environment);
    if (launch.job_control) run_as_job(arguments.data(), variables.data(), report[1]);
    execvpe(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
  if (launch.job_control) {
    close(report[1]);
    if (read(report[0], &job_, sizeof job_) != sizeof job_) job_ = -1;
    close(report[0]);
  }
  fcntl(master_, F_SETFL, O_NONBLOCK);
  if (const char* name = ptsname(master_)) slave_name_ = name;
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

int PtyTerminal::unread() const {
  int fd = open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  int count = 0;
  if (ioctl(fd, FIONREAD, &count) != 0) count = 0;
  close(fd);
  return count;
}

void PtyTerminal::type(std::string_view bytes) {
  constexpr int kReadWithinMs = 300;
  while (!bytes.empty() && master_ >= 0) {
    std::size_t length = first_key_length(bytes);
    type_at_once(bytes.substr(0, length));
    bytes.remove_prefix(length);
    // The kernel hands the bytes on to the program's side a moment after the write.
    pump(1);
    long long deadline = now_ms() + kReadWithinMs;
    while (unread() > 0 && now_ms() < deadline)
      pump(1);
  }
}

void PtyTerminal::type_at_once(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pump(5);
    }
  }
}

void PtyTerminal::pump(int milliseconds) {
  long long deadline = now_ms() + milliseconds;
  for (;;) {
    long long left = deadline - now_ms();
    pollfd in{master_, POLLIN, 0};
    int ready = poll(&in, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready > 0) {
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        std::string_view chunk(buffer, static_cast<std::size_t>(n));
        if (kitty_keyboard_ && chunk.find("\x1b[?u") != std::string_view::npos)
          type_at_once("\x1b[?0u");
        if (!terminal_version_.empty() && chunk.find("\x1b[>q") != std::string_view::npos)
          type_at_once("\x1bP>|" + terminal_version_ + "\x1b\\");
        if (answers_notification_query_ &&
            chunk.find("\x1b]99;i=agendor9:p=?\x1b\\") != std::string_view::npos)
          type_at_once(
              "\x1b]99;i=agendor9:p=?;a=focus,report:o=always,unfocused,invisible:"
              "p=title,body\x1b\\");
        output_.append(buffer, static_cast<std::size_t>(n));
        screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        std::string replies = screen_.take_replies();
        if (!answers_cursor_style_) drop_strings(replies);
        if (!replies.empty()) type_at_once(replies);
        continue;
      }
      if (n < 0 && errno == EAGAIN) continue;
      // The program has closed the terminal (it ended).
      if (left <= 0) return;
      usleep(static_cast<useconds_t>(std::min<long long>(left, 10) * 1000));
    }
    if (now_ms() >= deadline) return;
  }
}

std::string PtyTerminal::screen_text() const {
  std::string out;
  for (int row = 1; row <= screen_.rows(); ++row)
    out += screen_.text(row) + "\n";
  return out;
}

bool PtyTerminal::wait_for(std::string_view text, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  while (screen_text().find(text) == std::string::npos) {
    if (now_ms() >= deadline) return false;
    pump(20);
  }
  return true;
}

bool PtyTerminal::wait_gone(std::string_view text, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  while (screen_text().find(text) != std::string::npos) {
    if (now_ms() >= deadline) return false;
    pump(20);
  }
  return true;
}

int PtyTerminal::wait_exit(int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  while (status_ < 0) {
    pump(20);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      pump(20);  // what it wrote last
      break;
    }
    if (now_ms() >= deadline) return -1;
  }
  return status_;
}

bool PtyTerminal::wait_stopped(int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    pump(20);
    // The state is the field after the name in parentheses: T for stopped.
    std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t name_end = line.rfind(')');
    if (name_end != std::string::npos && line.compare(name_end + 1, 2, " T") == 0) return true;
    if (now_ms() >= deadline) return false;
  }
}

bool PtyTerminal::foreground_becomes(pid_t group, int shell_request) {
  kill(pid_, shell_request);
  for (int waited = 0; waited < 2000; waited += 10) {
    if (tcgetpgrp(master_) == group) return true;
    pump(10);
  }
  return false;
}

bool PtyTerminal::shell_takes_the_terminal() {
  return foreground_becomes(getpgid(pid_), SIGUSR1);
}

bool PtyTerminal::foreground() {
  return foreground_becomes(job_, SIGUSR2);
}

termios PtyTerminal::line_modes() const {
  termios modes{};
  int fd = open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    tcgetattr(fd, &modes);
    close(fd);
  }
  return modes;
}

void PtyTerminal::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  screen_.resize(rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

void PtyTerminal::signal(int signal_number) {
  kill(job_ > 0 ? job_ : pid_, signal_number);
}

void PtyTerminal::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

PlainRun run_without_terminal(const std::vector<std::string>& command) {
  int in[2];
  int out[2];
  int err[2];
  PlainRun result;
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  std::vector<std::string> arguments_text = command;
  pid_t pid = fork();
  if (pid == 0) {
    // Standard input an empty pipe whose writer has gone: reads see its end at once.
    close(in[1]);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(in[0]);
    close(out[0]);
    close(err[0]);
    std::vector<char*> arguments = pointers(arguments_text);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  close(in[0]);
  close(in[1]);
  close(out[1]);
  close(err[1]);
  for (auto [fd, text] : {std::pair{out[0], &result.out}, std::pair{err[0], &result.err}}) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
      text->append(buffer, static_cast<std::size_t>(n));
    close(fd);
  }
  waitpid(pid, &result.status, 0);
  return result;
}

}  // namespace e2e
