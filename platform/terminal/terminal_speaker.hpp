// The PC speaker on a Unix machine: the sound card through ALSA when a playback device opens, the
// Linux console's own tone generator where the program may use it, else the terminal bell for
// the error beep. Every duration is kept on the monotonic clock; no sound is ever an error.
#pragma once

#include "platform/machine.hpp"
#include "platform/terminal/alsa_output.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace platform::terminal {

class TerminalSpeaker final : public Speaker {
 public:
  enum class Voice : std::uint8_t { kSoundCard, kConsole, kBell };
  // In an SSH session a sound card would play on the far machine: the bell is used there.
  TerminalSpeaker(TerminalSession& session, int console_fd, bool ssh_session);
  void play(int frequency_hz, std::uint32_t periods) override;
  Voice voice() const { return voice_; }

 private:
  TerminalSession& session_;
  int console_fd_;
  Voice voice_ = Voice::kBell;
  AlsaOutput alsa_;
};

}  // namespace platform::terminal
