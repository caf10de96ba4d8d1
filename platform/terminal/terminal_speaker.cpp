// Choosing the speaker's voice once, at the first tone, and sounding a tone for an exact time.
#include "platform/terminal/terminal_speaker.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include "platform/key_codes.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

constexpr int kLowestHz = 20;
constexpr int kHighestHz = 20000;

}  // namespace

TerminalSpeaker::TerminalSpeaker(TerminalSession& session, int console_fd, bool ssh_session)
    : session_(session), console_fd_(console_fd) {
  if (ssh_session) voice_ = Voice::kBell;
}

// Loading the sound library and opening its device costs more than the rest of a start (its
// configuration files, every card's device tried): it is done when the first tone is due.
TerminalSpeaker::Voice TerminalSpeaker::choose_voice() {
  if (alsa_.open()) return Voice::kSoundCard;
  // The console itself, or the right to configure it.
  if (ioctl(console_fd_, KIOCSOUND, 0) == 0) return Voice::kConsole;
  return Voice::kBell;
}

void TerminalSpeaker::play(int frequency_hz, std::uint32_t periods) {
  sound(frequency_hz, monotonic_ns() + periods_to_ns(periods), [this](std::int64_t until) {
    session_.sleep_until(until);
    return true;
  });
}

void TerminalSpeaker::sound(int frequency_hz, std::int64_t deadline_ns,
                            const std::function<bool(std::int64_t)>& sleep_until) {
  bool audible =
      frequency_hz >= kLowestHz && frequency_hz <= kHighestHz && deadline_ns > monotonic_ns();
  if (!audible) {
    sleep_until(deadline_ns);
    return;
  }
  if (!voice_) voice_ = choose_voice();
  switch (*voice_) {
    case Voice::kSoundCard:
      alsa_.play(frequency_hz, deadline_ns, sleep_until);
      if (!alsa_.is_open()) voice_ = Voice::kBell;
      return;
    case Voice::kConsole:
      ioctl(console_fd_, KIOCSOUND, static_cast<int>(kTimerHz / frequency_hz));
      sleep_until(deadline_ns);
      ioctl(console_fd_, KIOCSOUND, 0);
      return;
    case Voice::kBell:
      // Every tone rings once at its start (the alert's four, the error beep's one), so that a
      // terminal that flashes or marks its tab for a bell does so; the tone's time is kept.
      session_.write(sequence::kBell);
      sleep_until(deadline_ns);
      return;
  }
}

bool TerminalSpeaker::tones_heard() {
  if (!voice_) voice_ = choose_voice();
  return *voice_ != Voice::kBell;
}

}  // namespace platform::terminal
