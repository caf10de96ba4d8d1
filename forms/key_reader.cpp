// Reading keys: Ctrl-Break, the help keys and the alert list on the way.
#include "forms/key_reader.hpp"

namespace forms {

// Turns raw key presses into the codes the forms act on. next_key loops until it has a press to
// return; Ctrl-Break, refused characters and, on request, the help keys are dealt with inside the
// loop. ask and read_field_key build on it and record the last key. A Ctrl-Break is kept as a
// pending flag, which next_key and test_break act on.
KeyReader::KeyReader(platform::Display& display, platform::Keyboard& keyboard, Tones& tones,
                     Interruptions& interruptions)
    : display_(display), keyboard_(keyboard), tones_(tones), interruptions_(interruptions) {}

KeyCode KeyReader::next_key(bool help_keys) {
  for (;;) {
    if (break_pending_ && !break_held_ && !stop_box_shown_) {
      // Cleared before the call, so that a wait inside the stop box does not find the same break
      // pending.
      break_pending_ = false;
      interruptions_.stop_for_break();
    }
    display_.present();
    const platform::KeyPress press = keyboard_.next_key();
    tones_.key_read(press.paste);
    if (press.refused) {
      tones_.error_beep();
      continue;
    }
    if (press.ctrl_break) {
      // A press in the stop box itself has nothing more to stop.
      if (!stop_box_shown_) break_pending_ = true;
      continue;
    }
    if (help_keys && (press.code == key::kF1 || press.code == key::kShiftF1)) {
      interruptions_.help_key(stop_box_shown_);
      continue;
    }
    return press.code;
  }
}

void KeyReader::test_break() {
  if (stop_box_shown_) return;
  // Taken even while breaks are held, so the press is remembered until the hold ends.
  if (keyboard_.take_break()) break_pending_ = true;
  if (!break_pending_ || break_held_) return;
  break_pending_ = false;
  interruptions_.stop_for_break();
}

void KeyReader::ask() {
  display_.set_cursor(1, 1, platform::CursorShape::kHidden);
  last_key_ = next_key(true);
}

KeyCode KeyReader::read_field_key() {
  last_key_ = next_key(true);
  return is_alert(last_key_) ? key::kEnter : last_key_;
}

void KeyReader::set_alert(KeyCode low, KeyCode high) {
  for (auto& slot : alerts_)
    if (!slot) {
      slot = AlertRange{low, high};
      return;
    }
}

bool KeyReader::is_alert(KeyCode code) const {
  // Both ends count, so a single key is a range with low equal to high.
  for (const auto& slot : alerts_)
    if (slot && code >= slot->low && code <= slot->high) return true;
  return false;
}

}  // namespace forms
