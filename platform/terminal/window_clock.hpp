// The program's time on the terminal passes only while the window shows the display. A wait of
// the timer or a tone that comes while the window is too small waits for it to grow (the size
// message shown, keys kept, Ctrl-C ending the program) and then takes its whole time; one cut
// short by the window shrinking, or by a stop (Ctrl-Z, SIGTSTP), goes on for the time still
// left once the window fits again or the program goes on. So the alert window is seen for as
// long as its tune lasts, and the calendar is seen growing. Keys typed during a wait are taken
// in as they come: Ctrl-Z stops the program at once.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/machine.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/terminal/terminal_keyboard.hpp"
#include "platform/terminal/terminal_session.hpp"
#include "platform/terminal/terminal_speaker.hpp"

namespace platform::terminal {

class WindowClock {
 public:
  WindowClock(TerminalSession& session, TerminalDisplay& display, TerminalKeyboard& keyboard);
  // Spends the time while the window fits, in as many stretches as a shrinking window cuts it
  // into; work is given each stretch's monotonic deadline and a sleep that returns false as
  // soon as the window no longer fits.
  using Sleep = std::function<bool(std::int64_t deadline_ns)>;
  void spend(std::int64_t duration_ns, const std::function<void(std::int64_t, const Sleep&)>& work);
  // Sleeps for the time, spent while the window fits.
  void sleep_for(std::int64_t duration_ns);
  // Monotonic time less the time spent stopped: the clock of the program's timer.
  std::int64_t running_ns() const;

 private:
  bool sleep_until(std::int64_t deadline_ns);

  TerminalSession& session_;
  TerminalDisplay& display_;
  TerminalKeyboard& keyboard_;
  Sleep sleep_;
};

// The PC timer on the window's clock.
class WindowTimer final : public Timer {
 public:
  explicit WindowTimer(WindowClock& clock) : clock_(clock) {}
  std::uint32_t periods() override;
  void wait(std::uint32_t periods) override;

 private:
  WindowClock& clock_;
  std::int64_t start_ = clock_.running_ns();
};

// The speaker's tones on the window's clock.
class WindowSpeaker final : public Speaker {
 public:
  WindowSpeaker(WindowClock& clock, TerminalSpeaker& speaker) : clock_(clock), speaker_(speaker) {}
  void play(int frequency_hz, std::uint32_t periods) override;
  bool tones_heard() override { return speaker_.tones_heard(); }

 private:
  WindowClock& clock_;
  TerminalSpeaker& speaker_;
};

}  // namespace platform::terminal
