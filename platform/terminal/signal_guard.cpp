// The signal guard. What a handler needs to give the terminal back lives in one static block
// filled before the terminal is taken, and the way back uses only calls that are safe in a
// signal handler (write, poll, read, tcsetattr), so a crash restores the terminal too.
#include "platform/terminal/signal_guard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "platform/out_of_memory.hpp"
#include "platform/process_end.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

constexpr int kDrainMs = 200;

// What a signal handler needs to give the terminal back and to take it again.
struct Restore {
  volatile sig_atomic_t taken = 0;
  // A reply to the start's queries is still on its way.
  volatile sig_atomic_t reply_due = 0;
  int input_fd = -1;
  int output_fd = -1;
  termios found{};
  termios taken_modes{};
  char enter[64] = {};
  std::size_t enter_length = 0;
  char leave[96] = {};
  std::size_t leave_length = 0;
};
Restore g_restore;
// The time spent stopped, added to by the stop handler.
std::atomic<std::int64_t> g_stopped_ns{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "written by a signal handler");
int g_signal_pipe[2] = {-1, -1};
bool g_guard_exists = false;
// While the program has a deed for a hang-up, SIGHUP and SIGTERM only leave their number here
// (the first of them), and the next wait acts on it.
volatile sig_atomic_t g_hang_up_deferred = 0;
volatile sig_atomic_t g_hang_up_signal = 0;

// Reads and drops input until the replies to that many attributes queries (CSI ? ... c) or the
// time is up, so that replies still on their way do not reach the shell. Safe in a signal
// handler.
void drain_replies(int fd, int replies) {
  std::int64_t deadline = monotonic_ns() + std::int64_t{kDrainMs} * 1'000'000;
  int matched = 0;  // 0 nothing, 1 ESC, 2 ESC [, 3 ESC [ ? and parameters
  char buffer[256];
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    int ready = ::poll(&in, 1, static_cast<int>(milliseconds_until(deadline)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(in.revents & POLLIN)) return;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      char c = buffer[i];
      if (c == '\x1b') {
        matched = 1;
      } else if (matched == 1) {
        matched = c == '[' ? 2 : 0;
      } else if (matched == 2) {
        matched = c == '?' ? 3 : 0;
      } else if (matched == 3) {
        if (c == 'c' && --replies == 0) return;
        if (c == 'c') matched = 0;
        if (!((c >= '0' && c <= '9') || c == ';')) matched = 0;
      }
    }
  }
}

// Gives the terminal back from any state, a signal handler included.
void restore_terminal() {
  if (!g_restore.taken) return;
  g_restore.taken = 0;
  write_all(g_restore.output_fd, {g_restore.leave, g_restore.leave_length});
  write_all(g_restore.output_fd, sequence::kAskAttributes);
  drain_replies(g_restore.input_fd, 1 + g_restore.reply_due);
  tcsetattr(g_restore.input_fd, TCSAFLUSH, &g_restore.found);
}

// Takes the terminal again as it was taken, from a signal handler.
void retake_terminal() {
  if (g_restore.taken) return;
  tcsetattr(g_restore.input_fd, TCSANOW, &g_restore.taken_modes);
  write_all(g_restore.output_fd, {g_restore.enter, g_restore.enter_length});
  g_restore.taken = 1;
}

void note_signal(char note) {
  if (::write(g_signal_pipe[1], &note, 1) < 0) {
    // A full pipe already holds a note of the same kind.
  }
}

void unblock(int signal_number) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// Lets the signal do what it does without a handler: end or stop the process.
void act_as_without_handler(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  unblock(signal_number);
  raise(signal_number);
}

void on_fatal_signal(int signal_number) {
  int saved_errno = errno;
  restore_terminal();
  // Ends the process as the signal would have, so that the exit status tells it.
  act_as_without_handler(signal_number);
  errno = saved_errno;
}

// SIGHUP and SIGTERM: as every ending signal, unless the program has a deed to do first.
void on_end_request(int signal_number) {
  if (!g_hang_up_deferred) {
    on_fatal_signal(signal_number);
    return;
  }
  int saved_errno = errno;
  if (!g_hang_up_signal) g_hang_up_signal = signal_number;
  note_signal('H');
  errno = saved_errno;
}

void on_stop_signal(int signal_number);

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

// The signals that stop the program (job control) and the set of them.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kStopSignals)
    sigaddset(&set, signal_number);
  return set;
}

void install_stop_handler(int signal_number) {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  // One stop at a time: the terminal written and read meanwhile raises no further stop.
  action.sa_mask = stop_signals();
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Stops the program as the signal would without a handler; returns when it goes on (SIGCONT).
void stop_as_without_handler(int signal_number) {
  act_as_without_handler(signal_number);
  // A further stop waits (blocked until the handler returns) until the handler is in place
  // again, instead of finding the default action.
  sigset_t stops = stop_signals();
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  install_stop_handler(signal_number);
}

// A terminal that no longer tells its foreground group (it has hung up) counts as the
// program's: there is no shell to wait for, and the hang-up ends the program.
bool in_foreground() {
  const pid_t group = tcgetpgrp(g_restore.input_fd);
  return group < 0 || group == getpgrp();
}

// The terminal goes back as at the end of the program, the program stops as the signal would
// have stopped it, and when it goes on the terminal is taken again (the repaint follows the
// note of SIGCONT): only once the program's process group is the terminal's foreground group.
// Continued in the background (the shell's bg) it stops again, as a program that touches the
// terminal from there is stopped, and waits so until the shell's fg; where a stop is refused
// (a process group that no shell waits for) it looks again now and then.
void on_stop_signal(int signal_number) {
  int saved_errno = errno;
  // The time the program's display is away, which its clock does not count.
  const std::int64_t stop_start = monotonic_ns();
  bool was_taken = g_restore.taken;
  restore_terminal();
  stop_as_without_handler(signal_number);
  // A hang-up or SIGTERM meanwhile is acted on at once: the terminal is not taken for it.
  while (was_taken && !in_foreground() && !g_hang_up_signal) {
    stop_as_without_handler(SIGTTOU);
    if (!in_foreground()) {
      const timespec pause{0, 100'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  if (was_taken && !g_hang_up_signal) retake_terminal();
  g_stopped_ns += monotonic_ns() - stop_start;
  // Shown anew, as after a resize (also where the stop was refused: a process group that no
  // shell waits for is never stopped).
  note_signal('C');
  errno = saved_errno;
}

void on_notice_signal(int signal_number) {
  int saved_errno = errno;
  note_signal(signal_number == SIGWINCH ? 'W' : signal_number == SIGCONT ? 'C' : 'I');
  errno = saved_errno;
}

// Every signal whose default action ends the process and that can be caught (SIGINT is
// Ctrl-Break, SIGXFSZ is ignored): the terminal goes back before the process ends by it.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGSEGV, SIGABRT, SIGBUS,   SIGFPE,
                                 SIGILL,  SIGTRAP, SIGSYS,    SIGUSR1, SIGUSR2, SIGALRM,  SIGXCPU,
                                 SIGPIPE, SIGIO,   SIGVTALRM, SIGPROF, SIGPWR,  SIGSTKFLT};

template <typename Action>
void for_each_fatal_signal(Action action) {
  for (int signal_number : kFatalSignals)
    action(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    action(signal_number);
}

void install_signal_handlers() {
  // A stack of its own, so that a crash by stack overflow still gives the terminal back; in
  // zero-initialised static storage, whose pages are only touched when a signal uses them.
  alignas(16) static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);
  for_each_fatal_signal(
      [](int signal_number) { install(signal_number, on_fatal_signal, SA_ONSTACK); });
  // A deed for a hang-up is done by the program itself, between its calls.
  for (int signal_number : {SIGHUP, SIGTERM})
    install(signal_number, on_end_request, SA_ONSTACK | SA_RESTART);
  for (int signal_number : kStopSignals)
    install_stop_handler(signal_number);
  install(SIGCONT, on_notice_signal, SA_RESTART);
  install(SIGWINCH, on_notice_signal, SA_RESTART);
  install(SIGINT, on_notice_signal, SA_RESTART);
  // A file-size limit makes a write fail with an ordinary error instead of ending the program.
  ::signal(SIGXFSZ, SIG_IGN);
}

void remove_signal_handlers() {
  for_each_fatal_signal([](int signal_number) { ::signal(signal_number, SIG_DFL); });
  for (int signal_number : kStopSignals)
    ::signal(signal_number, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
}

}  // namespace

void write_all(int fd, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    ssize_t n = ::write(fd, next, length);
    if (n > 0) {
      next += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else {
      return;  // the terminal is gone
    }
  }
}

SignalGuard::SignalGuard(int input_fd, int output_fd) {
  assert(!g_guard_exists && "one signal guard at a time");
  g_guard_exists = true;
  if (pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_signal_pipe[0] = g_signal_pipe[1] = -1;
  g_restore.input_fd = input_fd;
  g_restore.output_fd = output_fd;
  tcgetattr(input_fd, &g_restore.found);
  install_signal_handlers();
  platform::set_terminal_way_back(restore_terminal);
}

SignalGuard::~SignalGuard() {
  platform::set_terminal_way_back(nullptr);
  remove_signal_handlers();
  ::close(g_signal_pipe[0]);
  ::close(g_signal_pipe[1]);
  g_signal_pipe[0] = g_signal_pipe[1] = -1;
  g_guard_exists = false;
}

const termios& SignalGuard::found_modes() const {
  return g_restore.found;
}

void SignalGuard::set_ways(const termios& taken_modes, std::string_view enter,
                           std::string_view leave) {
  assert(enter.size() <= sizeof g_restore.enter && leave.size() <= sizeof g_restore.leave);
  g_restore.taken_modes = taken_modes;
  std::memcpy(g_restore.enter, enter.data(), enter.size());
  g_restore.enter_length = enter.size();
  std::memcpy(g_restore.leave, leave.data(), leave.size());
  g_restore.leave_length = leave.size();
}

void SignalGuard::apply_taken_modes() {
  tcsetattr(g_restore.input_fd, TCSANOW, &g_restore.taken_modes);
}

bool SignalGuard::taken() const {
  return g_restore.taken;
}

void SignalGuard::mark_taken() {
  g_restore.taken = 1;
}

void SignalGuard::set_reply_due(bool due) {
  g_restore.reply_due = due ? 1 : 0;
}

bool SignalGuard::reply_due() const {
  return g_restore.reply_due;
}

void SignalGuard::give_back() {
  restore_terminal();
}

SignalGuard::Notes SignalGuard::take_notes() {
  Notes notes;
  char read[64];
  ssize_t n;
  while ((n = ::read(g_signal_pipe[0], read, sizeof read)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      // After a stop the size may have changed and the screen is shown anew, as after a resize.
      if (read[i] == 'W' || read[i] == 'C') notes.resized = true;
      if (read[i] == 'I') ++notes.interrupts;
    }
  }
  return notes;
}

int SignalGuard::notes_fd() const {
  return g_signal_pipe[0];
}

void SignalGuard::set_on_hang_up(std::function<void()> deed) {
  g_hang_up_deferred = 0;
  on_hang_up_ = std::move(deed);
  g_hang_up_deferred = on_hang_up_ ? 1 : 0;
}

bool SignalGuard::hang_up_waiting() const {
  return g_hang_up_signal != 0;
}

void SignalGuard::end_by_hang_up() {
  const int signal_number = g_hang_up_signal;
  // A further hang-up or SIGTERM waits while the deed is done; the end is this one's.
  sigset_t ends;
  sigemptyset(&ends);
  sigaddset(&ends, SIGHUP);
  sigaddset(&ends, SIGTERM);
  sigprocmask(SIG_BLOCK, &ends, nullptr);
  // Not the modes' give_back(): its wait for the start's replies would come back here.
  restore_terminal();
  g_hang_up_deferred = 0;
  const std::function<void()> deed = std::move(on_hang_up_);
  on_hang_up_ = nullptr;
  if (deed) deed();
  act_as_without_handler(signal_number);
  // A signal that cannot end the program (ignored by a debugger): the exit status a shell gives.
  end_process_at_once(128 + signal_number);
}

void SignalGuard::end_by_closed_input() {
  if (!g_hang_up_deferred) on_fatal_signal(SIGHUP);
  if (!g_hang_up_signal) g_hang_up_signal = SIGHUP;
  end_by_hang_up();
}

void SignalGuard::hold_stops(bool hold) {
  sigset_t stops = stop_signals();
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

void SignalGuard::suspend() {
  ::kill(0, SIGTSTP);
}

std::int64_t SignalGuard::stopped_ns() const {
  return g_stopped_ns;
}

void SignalGuard::ignore_interrupts(bool ignore) {
  if (ignore) {
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGQUIT, SIG_IGN);
  } else {
    install(SIGINT, on_notice_signal, SA_RESTART);
    install(SIGQUIT, on_fatal_signal, SA_ONSTACK);
  }
}

}  // namespace platform::terminal
