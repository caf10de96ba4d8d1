// Time spent in stretches while the window fits.
#include "platform/terminal/window_clock.hpp"

#include "platform/terminal/system_clock.hpp"

namespace platform::terminal {

WindowClock::WindowClock(TerminalSession& session, TerminalDisplay& display,
                         TerminalKeyboard& keyboard)
    : session_(session),
      display_(display),
      keyboard_(keyboard),
      sleep_([this](std::int64_t deadline_ns) { return sleep_until(deadline_ns); }) {}

void WindowClock::spend(std::int64_t duration_ns,
                        const std::function<void(std::int64_t, const Sleep&)>& work) {
  std::int64_t left = duration_ns;
  while (left > 0) {
    keyboard_.hold_while_too_small();
    const std::int64_t start = monotonic_ns();
    work(start + left, sleep_);
    left -= monotonic_ns() - start;
  }
}

void WindowClock::sleep_for(std::int64_t duration_ns) {
  spend(duration_ns, [](std::int64_t deadline_ns, const Sleep& sleep) { sleep(deadline_ns); });
}

bool WindowClock::sleep_until(std::int64_t deadline_ns) {
  while (monotonic_ns() < deadline_ns) {
    if (session_.wait(deadline_ns, false) == TerminalSession::Wake::kResized && !display_.fits())
      return false;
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
  clock_.spend(periods_to_ns(periods),
               [this, frequency_hz](std::int64_t deadline_ns, const WindowClock::Sleep& sleep) {
                 speaker_.sound(frequency_hz, deadline_ns, sleep);
               });
}

}  // namespace platform::terminal
