// The key reader: every wait for a key of the form service, with Ctrl-Break (remembered, held
// during a save, acted on at the next wait or test of a condition), the help keys and the alert
// list on the way, and the last key read. The stop box and the help window are shown through
// its interruptions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "forms/keys.hpp"
#include "forms/tones.hpp"
#include "platform/machine.hpp"

namespace forms {

class KeyReader {
 public:
  // What a wait for a key shows on the way.
  class Interruptions {
   public:
    // A Ctrl-Break acted on: the stop box.
    virtual void stop_for_break() = 0;
    // F1 or Shift-F1: help for the topic in force, or for no topic inside a stop box.
    virtual void help_key(bool in_stop_box) = 0;

   protected:
    ~Interruptions() = default;
  };

  KeyReader(platform::Display& display, platform::Keyboard& keyboard, Tones& tones,
            Interruptions& interruptions);

  // Waits for a key press: a remembered Ctrl-Break shows the stop box first (unless held or a
  // stop box is up), F1 and Shift-F1 show help when help_keys is set, a character the keyboard
  // refused beeps. Every wait shows the display first.
  KeyCode next_key(bool help_keys);
  // ASK: the cursor hidden, one key read (help on the way) and kept as the last key.
  void ask();
  // A key for a field, kept as the last key; an alert key is passed on as Enter (LAST_KEY then
  // gives the alert key itself).
  KeyCode read_field_key();
  KeyCode last_key() const { return last_key_; }
  // A screen opened: no key read on it yet.
  void forget_last_key() { last_key_ = 0; }
  // A test of a condition of the procedures between key reads: a Ctrl-Break pressed (or
  // remembered) shows the stop box now, unless held or a stop box is up; the keys typed ahead
  // stay waiting.
  void test_break();

  // The alert list: up to 16 ranges; a range with no free slot is dropped.
  void set_alert(KeyCode low, KeyCode high);
  void clear_alerts() { alerts_.fill(std::nullopt); }

  void hold_break(bool hold) { break_held_ = hold; }

  // While one lives, a stop box is up: a Ctrl-Break is neither remembered nor acted on, and the
  // help keys show no topic.
  class StopBoxShown {
   public:
    explicit StopBoxShown(KeyReader& keys) : keys_(keys) { keys_.stop_box_shown_ = true; }
    ~StopBoxShown() { keys_.stop_box_shown_ = false; }
    StopBoxShown(const StopBoxShown&) = delete;
    StopBoxShown& operator=(const StopBoxShown&) = delete;

   private:
    KeyReader& keys_;
  };

 private:
  bool is_alert(KeyCode code) const;

  struct AlertRange {
    KeyCode low;
    KeyCode high;
  };

  platform::Display& display_;
  platform::Keyboard& keyboard_;
  Tones& tones_;
  Interruptions& interruptions_;
  std::array<std::optional<AlertRange>, 16> alerts_;
  KeyCode last_key_ = 0;
  bool break_held_ = false;
  bool break_pending_ = false;
  bool stop_box_shown_ = false;
};

}  // namespace forms
