// The terminal session. What a signal handler needs to give the terminal back lives in one
// static block filled before the terminal is taken, and the way back uses only calls that are
// safe in a signal handler (write, poll, read, tcsetattr), so a crash restores it too.
#include "platform/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/out_of_memory.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_facts.hpp"

namespace platform::terminal {
namespace {

// Alternate screen; Alt as an Esc prefix (its old value saved); modifyOtherKeys level 2;
// bracketed paste; no autowrap, so that the bottom right cell can be written; no cursor.
constexpr std::string_view kEnter =
    "\x1b[?1049h\x1b[?1036s\x1b[?1036h\x1b[>4;2m\x1b[?2004h\x1b[?7l\x1b[?25l";
// Asked once at start: the kitty keyboard protocol's flags and the cursor style (DECRQSS for
// DECSCUSR); beyond the Linux console, which would show an OSC's text, the terminal's name and
// version (XTVERSION) and what kitty's notifications can do (OSC 99's query); then the primary
// device attributes, which every terminal answers.
constexpr std::string_view kAskTerminal = "\x1b[?u\x1bP$q q\x1b\\";
constexpr std::string_view kAskNotifications = "\x1b[>q\x1b]99;i=agendor9:p=?\x1b\\";
// Push and pop the kitty protocol's 'disambiguate' flag.
constexpr std::string_view kPushKitty = "\x1b[>1u";
constexpr std::string_view kPopKitty = "\x1b[<u";
// Everything taken back: modifyOtherKeys, the Alt mode, then (after the cursor style) the
// cursor, the attributes, autowrap, bracketed paste, the main screen.
constexpr std::string_view kLeaveKeys = "\x1b[>4m\x1b[?1036r";
constexpr std::string_view kLeaveScreen = "\x1b[?25h\x1b[0m\x1b[?7h\x1b[?2004l\x1b[?1049l";
// The terminal's own cursor style where it told it, else the reset to its default.
constexpr std::string_view kResetCursorStyle = "\x1b[0 q";
constexpr std::string_view kConsoleCursorReset = "\x1b[?0c";
constexpr std::string_view kAskAttributes = "\x1b[c";
constexpr int kDrainMs = 200;
constexpr int kKittyAnswerMs = 300;

// What a signal handler needs to give the terminal back and to take it again.
struct Restore {
  volatile sig_atomic_t taken = 0;
  // A reply to the start's queries is still on its way.
  volatile sig_atomic_t reply_due = 0;
  int input_fd = -1;
  int output_fd = -1;
  termios saved{};
  termios raw{};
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
bool g_session_exists = false;
// While the program has a deed for a hang-up, SIGHUP and SIGTERM only leave their number here
// (the first of them), and the next wait acts on it.
volatile sig_atomic_t g_hang_up_deferred = 0;
volatile sig_atomic_t g_hang_up_signal = 0;

void write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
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

std::int64_t milliseconds_left(std::int64_t deadline_ns) {
  std::int64_t left = deadline_ns - monotonic_ns();
  return left <= 0 ? 0 : (left + 999'999) / 1'000'000;
}

// Reads and drops input until the replies to that many attributes queries (CSI ? ... c) or the
// time is up, so that replies still on their way do not reach the shell. Safe in a signal
// handler.
void drain_replies(int fd, int replies) {
  std::int64_t deadline = monotonic_ns() + std::int64_t{kDrainMs} * 1'000'000;
  int matched = 0;  // 0 nothing, 1 ESC, 2 ESC [, 3 ESC [ ? and parameters
  char buffer[256];
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    int ready = ::poll(&in, 1, static_cast<int>(milliseconds_left(deadline)));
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
  write_all(g_restore.output_fd, g_restore.leave, g_restore.leave_length);
  write_all(g_restore.output_fd, kAskAttributes.data(), kAskAttributes.size());
  drain_replies(g_restore.input_fd, 1 + g_restore.reply_due);
  tcsetattr(g_restore.input_fd, TCSAFLUSH, &g_restore.saved);
}

// Takes the terminal again as take() left it, from a signal handler.
void retake_terminal() {
  if (g_restore.taken) return;
  tcsetattr(g_restore.input_fd, TCSANOW, &g_restore.raw);
  write_all(g_restore.output_fd, g_restore.enter, g_restore.enter_length);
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

termios raw_modes(termios modes) {
  // No echo, no line editing, no signals from keys, no flow control (Ctrl-S and Ctrl-Q arrive),
  // no CR/LF translation (Ctrl-J arrives as LF), 8-bit bytes; a read returns what is there.
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

TerminalSession::TerminalSession(int input_fd, int output_fd, bool linux_console)
    : input_fd_(input_fd), output_fd_(output_fd), linux_console_(linux_console) {
  assert(!g_session_exists && "one terminal session at a time");
  g_session_exists = true;
  if (pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_signal_pipe[0] = g_signal_pipe[1] = -1;
  g_restore.input_fd = input_fd;
  g_restore.output_fd = output_fd;
  tcgetattr(input_fd, &g_restore.saved);
  install_signal_handlers();
  platform::set_terminal_way_back(restore_terminal);
  take();
}

TerminalSession::~TerminalSession() {
  give_back();
  platform::set_terminal_way_back(nullptr);
  remove_signal_handlers();
  ::close(g_signal_pipe[0]);
  ::close(g_signal_pipe[1]);
  g_signal_pipe[0] = g_signal_pipe[1] = -1;
  g_session_exists = false;
}

void TerminalSession::take() {
  if (g_restore.taken) return;
  g_restore.raw = raw_modes(g_restore.saved);
  // Keys typed before the program was ready stay in the buffer, as on the PC.
  tcsetattr(input_fd_, TCSANOW, &g_restore.raw);
  write(kEnter);
  if (!asked_) {
    // The replies are read just before the first frame: the round trip of a distant terminal
    // goes by while the program loads its notes.
    std::string ask(kAskTerminal);
    if (!linux_console_) ask += kAskNotifications;
    ask += kAskAttributes;
    write(ask);
    asked_ = true;
    reply_deadline_ = monotonic_ns() + std::int64_t{kKittyAnswerMs} * 1'000'000;
    g_restore.reply_due = 1;
  }
  if (kitty_) write(kPushKitty);
  set_leave();
  g_restore.taken = 1;
}

// What gives the terminal back, and what takes it again after a stop, as the replies so far
// tell them.
void TerminalSession::set_leave() {
  std::string enter(kEnter);
  if (kitty_) enter += kPushKitty;
  std::string leave;
  if (kitty_) leave += kPopKitty;
  leave += kLeaveKeys;
  leave += cursor_style_ ? "\x1b[" + std::to_string(*cursor_style_) + " q"
                         : std::string(kResetCursorStyle);
  leave += kLeaveScreen;
  if (linux_console_) leave += kConsoleCursorReset;
  assert(enter.size() <= sizeof g_restore.enter && leave.size() <= sizeof g_restore.leave);
  std::memcpy(g_restore.enter, enter.data(), enter.size());
  g_restore.enter_length = enter.size();
  std::memcpy(g_restore.leave, leave.data(), leave.size());
  g_restore.leave_length = leave.size();
}

void TerminalSession::give_back() {
  if (g_restore.taken) await_replies();
  restore_terminal();
}

// A kitty reply (CSI ? flags u) before the attributes reply means the protocol is there; a
// cursor-style reply gives the style to put back at the end. The bytes read meanwhile are kept
// for the keyboard, which drops the replies among them.
void TerminalSession::await_replies() {
  if (!g_restore.reply_due) return;
  g_restore.reply_due = 0;
  KeyDecoder decoder;
  std::string kept;
  std::int64_t deadline = reply_deadline_;
  bool answered = false;
  while (!answered && monotonic_ns() < deadline) {
    if (wait(deadline, true) != Wake::kInput) continue;
    std::string bytes = read_input();
    for (char c : bytes)
      decoder.feed(static_cast<std::uint8_t>(c));
    kept += bytes;
    while (auto event = decoder.next()) {
      if (event->kind == KeyEvent::Kind::kKittyReply) kitty_ = true;
      if (event->kind == KeyEvent::Kind::kCursorStyleReply) cursor_style_ = event->code;
      if (event->kind == KeyEvent::Kind::kNotifyingTerminal) notifying_ = true;
      if (event->kind == KeyEvent::Kind::kDeviceAttributes) answered = true;
    }
  }
  pending_input_ = std::move(kept);
  if (kitty_ && g_restore.taken) write(kPushKitty);
  set_leave();
}

bool TerminalSession::forwards_notifications() {
  await_replies();
  return notifying_;
}

void TerminalSession::write(std::string_view bytes) {
  write_all(output_fd_, bytes.data(), bytes.size());
}

WindowSize TerminalSession::size() const {
  winsize window{};
  if (ioctl(output_fd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0)
    return {25, 80};
  return {window.ws_row, window.ws_col};
}

void TerminalSession::drain_signal_pipe() {
  char notes[64];
  ssize_t n;
  while ((n = ::read(g_signal_pipe[0], notes, sizeof notes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      // After a stop the size may have changed and the screen is shown anew, as after a resize.
      if (notes[i] == 'W' || notes[i] == 'C') resized_ = true;
      if (notes[i] == 'I') ++interrupts_;
    }
  }
}

TerminalSession::Wake TerminalSession::wait(std::int64_t deadline_ns, bool want_input) {
  if (want_input) await_replies();
  for (;;) {
    if (g_hang_up_signal) end_by_hang_up();
    if (want_input && !pending_input_.empty()) return Wake::kInput;
    if (resized_) {
      resized_ = false;
      if (on_resize) on_resize();
      return Wake::kResized;
    }
    if (want_input && interrupts_ > 0) return Wake::kInterrupt;
    pollfd fds[2] = {{g_signal_pipe[0], POLLIN, 0}, {input_fd_, POLLIN, 0}};
    int timeout = deadline_ns < 0 ? -1 : static_cast<int>(milliseconds_left(deadline_ns));
    int ready = ::poll(fds, want_input ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) return Wake::kTimeout;
    if (ready > 0 && (fds[0].revents & POLLIN)) drain_signal_pipe();
    if (ready > 0 && want_input && fds[1].revents) return Wake::kInput;
    const bool interrupted = want_input && interrupts_ > 0;
    if (ready == 0 ||
        (deadline_ns >= 0 && monotonic_ns() >= deadline_ns && !resized_ && !interrupted))
      return Wake::kTimeout;
  }
}

void TerminalSession::sleep_until(std::int64_t deadline_ns) {
  while (monotonic_ns() < deadline_ns)
    wait(deadline_ns, false);
}

std::string TerminalSession::read_input() {
  await_replies();
  std::string bytes = std::move(pending_input_);
  pending_input_.clear();
  if (!bytes.empty()) return bytes;
  char buffer[512];
  ssize_t n;
  do {
    n = ::read(input_fd_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n == 0 || (n < 0 && errno != EAGAIN)) {
    // The terminal has hung up: end as the hang-up signal ends the program.
    if (!g_hang_up_deferred) on_fatal_signal(SIGHUP);
    if (!g_hang_up_signal) g_hang_up_signal = SIGHUP;
    end_by_hang_up();
  }
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool TerminalSession::take_interrupt() {
  if (interrupts_ == 0) return false;
  --interrupts_;
  return true;
}

std::optional<unsigned> TerminalSession::console_modifiers() const {
  if (!linux_console_) return std::nullopt;
  char state = TIOCL_GETSHIFTSTATE;
  if (ioctl(input_fd_, TIOCLINUX, &state) != 0) return std::nullopt;
  // The kernel's bits: Shift 0, AltGr 1, Ctrl 2, Alt 3, left/right Shift 4/5, left/right
  // Ctrl 6/7. AltGr is not Alt: it types the third character of a key.
  unsigned bits = static_cast<unsigned char>(state);
  unsigned modifiers = 0;
  if (bits & ((1u << KG_SHIFT) | (1u << KG_SHIFTL) | (1u << KG_SHIFTR))) modifiers |= kShiftBit;
  if (bits & ((1u << KG_CTRL) | (1u << KG_CTRLL) | (1u << KG_CTRLR))) modifiers |= kCtrlBit;
  if (bits & (1u << KG_ALT)) modifiers |= kAltBit;
  return modifiers;
}

bool TerminalSession::console_font_in_cp437_order() const {
  if (!linux_console_) return false;
  unimapdesc map{};
  // The first call only tells how many entries the map has.
  if (ioctl(output_fd_, GIO_UNIMAP, &map) != 0 && errno != ENOMEM) return false;
  std::vector<unipair> entries(map.entry_ct);
  map.entries = entries.data();
  if (entries.empty() || ioctl(output_fd_, GIO_UNIMAP, &map) != 0) return false;
  std::vector<FontSlot> slots;
  for (std::size_t i = 0; i < map.entry_ct && i < entries.size(); ++i)
    slots.push_back({entries[i].unicode, entries[i].fontpos});
  return font_in_cp437_order(slots);
}

void TerminalSession::hold_stops(bool hold) {
  sigset_t stops = stop_signals();
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

void TerminalSession::suspend() {
  ::kill(0, SIGTSTP);
}

std::int64_t TerminalSession::stopped_ns() const {
  return g_stopped_ns;
}

void TerminalSession::set_on_hang_up(std::function<void()> deed) {
  g_hang_up_deferred = 0;
  on_hang_up_ = std::move(deed);
  g_hang_up_deferred = on_hang_up_ ? 1 : 0;
}

void TerminalSession::end_by_hang_up() {
  const int signal_number = g_hang_up_signal;
  // A further hang-up or SIGTERM waits while the deed is done; the end is this one's.
  sigset_t ends;
  sigemptyset(&ends);
  sigaddset(&ends, SIGHUP);
  sigaddset(&ends, SIGTERM);
  sigprocmask(SIG_BLOCK, &ends, nullptr);
  // Not give_back(): its wait for the start's replies would come back here.
  restore_terminal();
  g_hang_up_deferred = 0;
  const std::function<void()> deed = std::move(on_hang_up_);
  on_hang_up_ = nullptr;
  if (deed) deed();
  act_as_without_handler(signal_number);
  _exit(128 + signal_number);  // a signal that cannot end the program (ignored by a debugger)
}

void TerminalSession::ignore_interrupts(bool ignore) {
  if (ignore) {
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGQUIT, SIG_IGN);
  } else {
    install(SIGINT, on_notice_signal, SA_RESTART);
    install(SIGQUIT, on_fatal_signal, SA_ONSTACK);
  }
}

}  // namespace platform::terminal
