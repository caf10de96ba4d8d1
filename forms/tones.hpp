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
  void error_beep();

 private:
  platform::Display& display_;
  platform::Speaker& speaker_;
  bool sound_on_ = true;
};

}  // namespace forms
