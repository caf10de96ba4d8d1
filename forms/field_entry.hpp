// Field entry: ACCEPT over the fields of the current screen and the keys of the four field kinds
// (entry, choice, pause, point). It owns the typing mode that Ins last set.
#pragma once

#include <cstdint>

#include "forms/boxes.hpp"

namespace forms {

// How a field's entry ended.
enum class FieldEnd : std::uint8_t { kForward, kBack };

class FieldEntry {
 public:
  FieldEntry(ScreenStack& screens, KeyReader& keys, Tones& tones, Boxes& boxes,
             platform::Display& display, const values::NationalSettings& settings);

  // Runs the current screen's fields from the current one until one completes forwards.
  void accept();

 private:
  FieldEnd run_entry(const OpenScreen& open, int element);
  FieldEnd run_choice(const OpenScreen& open, int element);
  FieldEnd run_pause(const OpenScreen& open, int element);
  FieldEnd run_point(const OpenScreen& open, int element);
  KeyCode read_under_bar(const OpenScreen& open, int element, int cell);

  ScreenStack& screens_;
  KeyReader& keys_;
  Tones& tones_;
  Boxes& boxes_;
  platform::Display& display_;
  const values::NationalSettings& settings_;
  bool insert_mode_ = false;  // the typing mode last set with Ins
};

}  // namespace forms
