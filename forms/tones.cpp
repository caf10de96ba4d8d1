// The speaker's tones: durations in whole periods of the 55-millisecond timer, the sound switch.
#include "forms/tones.hpp"

namespace forms {

Tones::Tones(platform::Display& display, platform::Speaker& speaker)
    : display_(display), speaker_(speaker) {}

// Durations are whole periods of the 55-millisecond timer, rounded down; below 100 Hz the
// speaker is silent for that long. A negative frequency is the sound switch.
void Tones::tone(int frequency, int hundredths) {
  if (frequency < 0) {
    sound_on_ = hundredths != 0;
    return;
  }
  const bool silent = frequency < 100;
  if (!silent && !sound_on_) return;
  const int periods = hundredths > 0 ? hundredths * 10 / 55 : 0;
  if (periods == 0) return;
  display_.present();
  speaker_.play(silent ? 0 : frequency, static_cast<std::uint32_t>(periods));
}

void Tones::error_beep() {
  if (key_paste_ != 0 && key_paste_ == beeped_paste_) return;
  beeped_paste_ = key_paste_;
  tone(platform::kErrorBeepHz, platform::kErrorBeepHundredths);
}

}  // namespace forms
