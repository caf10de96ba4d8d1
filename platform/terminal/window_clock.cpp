// Time spent in stretches while the window fits.
#include "platform/terminal/window_clock.hpp"

#include "platform/terminal/system_clock.hpp"

namespace platform::terminal {

// Spends waits and tones in stretches that end early when the window stops fitting or the program
// was stopped. The spend loop gives its work a deadline and the sleep built here, then charges the
// time that ran and goes round again for the rest. Timer waits and tones both pass through that
// loop.
WindowClock::WindowClock(TerminalSession& session, TerminalDisplay& display,
                         TerminalKeyboard& keyboard)
    : session_(session),
      display_(display),
      keyboard_(keyboard),
      sleep_([this](std::int64_t deadline_ns) { return sleep_until(deadline_ns); }) {}

void WindowClock::spend(std::int64_t duration_ns,
                        const std::function<void(std::int64_t, const Sleep&)>& work) {
  std::int64_t left = duration_ns;
  // A duration of zero or less never calls work.
  while (left > 0) {
    // Comes before start is read, so that time spent waiting for the window to grow is not
    // charged.
    keyboard_.hold_while_too_small();
    const std::int64_t start = running_ns();
    work(monotonic_ns() + left, sleep_);
    // With 500 ms asked, a stretch cut after 200 ms of running leaves 300 ms; a stop in between
    // adds nothing to the charge.
    left -= running_ns() - start;
  }
}

std::int64_t WindowClock::running_ns() const {
  return monotonic_ns() - session_.stopped_ns();
}

void WindowClock::sleep_for(std::int64_t duration_ns) {
  spend(duration_ns, [](std::int64_t deadline_ns, const Sleep& sleep) { sleep(deadline_ns); });
}

bool WindowClock::sleep_until(std::int64_t deadline_ns) {
  // The deadline is plain monotonic time and runs on through a stop, so a changed total means it
  // must be worked out again.
  const std::int64_t stopped = session_.stopped_ns();
  while (monotonic_ns() < deadline_ns) {
    if (keyboard_.take_in_until(deadline_ns) != TerminalSession::Wake::kResized) continue;
    // A stop shows the display anew as a resize does; either ends the stretch when the window
    // no longer fits, or when the stop took the deadline's time.
    if (!display_.fits() || session_.stopped_ns() != stopped) return false;
  }
  return true;
}

std::uint32_t WindowTimer::periods() {
  return ns_to_periods(monotonic_ns() - start_);
}

void WindowTimer::wait(std::uint32_t periods) {
  clock_.spend(periods_to_ns(periods), [](std::int64_t deadline_ns,
                                          const WindowClock::Sleep& sleep) { sleep(deadline_ns); });
}

void WindowSpeaker::play(int frequency_hz, std::uint32_t periods) {
  // A tone cut short sounds again at the same frequency for the time left.
  clock_.spend(periods_to_ns(periods),
               [this, frequency_hz](std::int64_t deadline_ns, const WindowClock::Sleep& sleep) {
                 speaker_.sound(frequency_hz, deadline_ns, sleep);
               });
}

}  // namespace platform::terminal
