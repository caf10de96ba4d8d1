// The speaker's tones with the sound switch, and the error beep.
#pragma once

#include "platform/machine.hpp"

namespace forms {

class Tones {
 public:
  Tones(platform::Display& display, platform::Speaker& speaker);

  // TONE: a negative frequency is the sound switch (off for a duration of 0); below 100 Hz a
  // silent pause; while sound is off, tones of 100 Hz or more return at once.
  void tone(int frequency, int hundredths);
  // Once for all that is refused of one pasted text.
  void error_beep();
  // The pasted text the key just read came from (numbered from 1), or 0 for a key typed.
  void key_read(std::uint32_t paste) { key_paste_ = paste; }

 private:
  platform::Display& display_;
  platform::Speaker& speaker_;
  bool sound_on_ = true;
  std::uint32_t key_paste_ = 0;
  std::uint32_t beeped_paste_ = 0;  // the last pasted text that beeped
};

}  // namespace forms
