// Choosing the speaker's voice once at start, and sounding a tone for an exact time.
#include "platform/terminal/terminal_speaker.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include "platform/terminal/system_clock.hpp"

namespace platform::terminal {
namespace {

// The error beep's frequency: the bell stands in for it where no tone can be played.
constexpr int kErrorBeepHz = 150;
constexpr int kLowestHz = 20;
constexpr int kHighestHz = 20000;

}  // namespace

TerminalSpeaker::TerminalSpeaker(TerminalSession& session, int console_fd, bool ssh_session)
    : session_(session), console_fd_(console_fd) {
  if (ssh_session) return;
  if (alsa_.open()) {
    voice_ = Voice::kSoundCard;
  } else if (ioctl(console_fd_, KIOCSOUND, 0) == 0) {
    voice_ = Voice::kConsole;  // the console itself, or the right to configure it
  }
}

void TerminalSpeaker::play(int frequency_hz, std::uint32_t periods) {
  std::int64_t deadline = monotonic_ns() + periods_to_ns(periods);
  auto sleep = [this](std::int64_t until) { session_.sleep_until(until); };
  bool audible = frequency_hz >= kLowestHz && frequency_hz <= kHighestHz && periods > 0;
  if (!audible) return sleep(deadline);
  switch (voice_) {
    case Voice::kSoundCard:
      alsa_.play(frequency_hz, deadline, sleep);
      if (!alsa_.is_open()) voice_ = Voice::kBell;
      return;
    case Voice::kConsole:
      ioctl(console_fd_, KIOCSOUND, static_cast<int>(kTimerHz / frequency_hz));
      sleep(deadline);
      ioctl(console_fd_, KIOCSOUND, 0);
      return;
    case Voice::kBell:
      if (frequency_hz == kErrorBeepHz) session_.write("\a");
      return sleep(deadline);
  }
}

}  // namespace platform::terminal
