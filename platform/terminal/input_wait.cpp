// Waiting on the terminal and on the signal guard's notes with poll(2).
#include "platform/terminal/input_wait.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/terminal/system_clock.hpp"

namespace platform::terminal {

InputWait::InputWait(SignalGuard& guard, int input_fd, std::function<void()> on_resize)
    : guard_(guard), input_fd_(input_fd), on_resize_(std::move(on_resize)) {}

// Several resizes noted before the next wait merge into one flag, whereas interrupts add up: three
// noted give three successful take_interrupt() calls.
void InputWait::look_at_notes() {
  const SignalGuard::Notes notes = guard_.take_notes();
  resized_ = resized_ || notes.resized;
  interrupts_ += notes.interrupts;
}

// A negative deadline waits without limit. Kept bytes are reported ahead of a resize, and a resize
// ahead of an interrupt.
InputWait::Wake InputWait::wait(std::int64_t deadline_ns, bool want_input) {
  for (;;) {
    if (guard_.hang_up_waiting()) guard_.end_by_hang_up();
    if (want_input && !kept_.empty()) return Wake::kInput;
    if (resized_) {
      resized_ = false;
      if (on_resize_) on_resize_();
      return Wake::kResized;
    }
    // The count is left alone here, so waits for input keep returning kInterrupt until
    // take_interrupt() lowers it.
    if (want_input && interrupts_ > 0) return Wake::kInterrupt;
    pollfd fds[2] = {{guard_.notes_fd(), POLLIN, 0}, {input_fd_, POLLIN, 0}};
    int timeout = deadline_ns < 0 ? -1 : static_cast<int>(milliseconds_until(deadline_ns));
    int ready = ::poll(fds, want_input ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) return Wake::kTimeout;
    if (ready > 0 && (fds[0].revents & POLLIN)) look_at_notes();
    // Any event counts, not just POLLIN: a hang-up or error must also reach read(), which ends the
    // program on it.
    if (ready > 0 && want_input && fds[1].revents) return Wake::kInput;
    const bool interrupted = want_input && interrupts_ > 0;
    // A resize or wanted interrupt noted just as the deadline passes goes round the loop once
    // more, to be reported instead of a timeout.
    if (ready == 0 ||
        (deadline_ns >= 0 && monotonic_ns() >= deadline_ns && !resized_ && !interrupted))
      return Wake::kTimeout;
  }
}

std::string InputWait::read() {
  std::string bytes = std::move(kept_);
  kept_.clear();
  if (!bytes.empty()) return bytes;
  char buffer[512];
  ssize_t n;
  do {
    n = ::read(input_fd_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  // The terminal has hung up: end as the hang-up signal ends the program.
  if (n == 0 || (n < 0 && errno != EAGAIN)) guard_.end_by_closed_input();
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Replaces what was kept; read() hands it back before touching the terminal.
void InputWait::keep(std::string bytes) {
  kept_ = std::move(bytes);
}

bool InputWait::take_interrupt() {
  if (interrupts_ == 0) return false;
  --interrupts_;
  return true;
}

}  // namespace platform::terminal
