// Reading keys (Ctrl-Break, the help keys and the alert list on the way), and the speaker's
// tones with the sound switch.
#include "forms/form_state.hpp"

namespace forms {

KeyCode FormService::State::next_key(bool help_keys) {
  for (;;) {
    if (break_pending && !break_held && !stop_box_shown) {
      break_pending = false;
      stop_box("Ctrl-Break");
    }
    display.present();
    const platform::KeyPress press = machine.keyboard.next_key();
    if (press.ctrl_break) {
      // A press in the stop box itself has nothing more to stop.
      if (!stop_box_shown) break_pending = true;
      continue;
    }
    if (help_keys && (press.code == key::kF1 || press.code == key::kShiftF1)) {
      show_help(stop_box_shown ? std::string() : topic_in_force());
      continue;
    }
    return press.code;
  }
}

void FormService::State::ask() {
  display.set_cursor(1, 1, platform::CursorShape::kHidden);
  last_key = next_key(true);
}

FieldKey FormService::State::read_field_key() {
  last_key = next_key(true);
  if (is_alert(last_key)) return {key::kEnter, true};
  return {last_key, false};
}

void FormService::State::set_alert(KeyCode low, KeyCode high) {
  for (auto& slot : alerts)
    if (!slot) {
      slot = AlertRange{low, high};
      return;
    }
}

bool FormService::State::is_alert(KeyCode code) const {
  for (const auto& slot : alerts)
    if (slot && code >= slot->low && code <= slot->high) return true;
  return false;
}

// Durations are whole periods of the 55-millisecond timer, rounded down; below 100 Hz the
// speaker is silent for that long. A negative frequency is the sound switch.
void FormService::State::tone(int frequency, int hundredths) {
  if (frequency < 0) {
    sound_on = hundredths != 0;
    return;
  }
  const bool silent = frequency < 100;
  if (!silent && !sound_on) return;
  const int periods = hundredths > 0 ? hundredths * 10 / 55 : 0;
  if (periods == 0) return;
  display.present();
  machine.speaker.play(silent ? 0 : frequency, static_cast<std::uint32_t>(periods));
}

}  // namespace forms
