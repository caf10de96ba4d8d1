// The PC speaker on a Unix machine: the sound card through ALSA when a playback device opens, the
// Linux console's own tone generator where the program may use it, else the terminal bell for
// the error beep. Every duration is kept on the monotonic clock; no sound is ever an error.
#pragma once

#include <functional>
#include <optional>

#include "platform/machine.hpp"
#include "platform/terminal/alsa_output.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace platform::terminal {

class TerminalSpeaker final : public Speaker {
 public:
  enum class Voice : std::uint8_t { kSoundCard, kConsole, kBell };
  // In an SSH session a sound card would play on the far machine: the bell is used there.
  TerminalSpeaker(TerminalSession& session, int console_fd, bool ssh_session);
  // The first audible tone chooses the voice; its duration still holds from the call.
  void play(int frequency_hz, std::uint32_t periods) override;
  // Sounds the frequency until the monotonic deadline, waiting with sleep_until; stops early
  // when sleep_until returns false.
  void sound(int frequency_hz, std::int64_t deadline_ns,
             const std::function<bool(std::int64_t)>& sleep_until);
  // Chooses the voice when none is chosen yet.
  bool tones_heard() override;

 private:
  Voice choose_voice();

  TerminalSession& session_;
  int console_fd_;
  std::optional<Voice> voice_;
  AlsaOutput alsa_;
};

}  // namespace platform::terminal
