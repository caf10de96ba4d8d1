// Test helpers for anything drawn on the headless display: a fixture with a form service on a
// headless machine, a patterned background, and golden screens under tests/data/screens (the
// format and its rewrite switch: tests/support/golden_screen.hpp).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "forms/form_service.hpp"
#include "platform/cp437.hpp"
#include "platform/headless/headless_machine.hpp"
#include "tests/support/golden_screen.hpp"
#include "values/national.hpp"

namespace forms::testing {

// Both planes of the display, to compare a whole screen before and after.
inline std::string planes(const platform::headless::HeadlessDisplay& display) {
  return display.text() + "\n" + display.attributes() + "\n";
}

// The display is the golden screen tests/data/screens/NAME.screen.
inline ::testing::AssertionResult matches_golden(const platform::headless::HeadlessDisplay& display,
                                                 std::string_view name) {
  return test_support::matches_golden(display, "screens/" + std::string(name));
}

// Every cell different from its neighbours, so that a cell put back in the wrong place shows.
inline void fill_pattern(platform::Display& display) {
  for (int row = 1; row <= platform::kRows; ++row)
    for (int column = 1; column <= platform::kColumns; ++column)
      display.at(row, column) = {static_cast<std::uint8_t>('!' + (row * 7 + column) % 90),
                                 static_cast<std::uint8_t>((row * 16 + column) & 0x7F)};
}

// A form service on a headless machine; a test that runs out of keys fails with the screen.
class FormsTest : public ::testing::Test {
 protected:
  FormsTest() {
    machine.keyboard.on_ran_out = [this] {
      ADD_FAILURE() << "the keys ran out; the display:\n" << machine.display.text();
    };
  }

  platform::headless::HeadlessDisplay& display() { return machine.display; }
  std::string text(int row) { return machine.display.text(row); }
  // The characters of width cells from the column, as UTF-8.
  std::string text(int row, int column, int width) {
    std::string cp437;
    for (int c = column; c < column + width; ++c)
      cp437 += static_cast<char>(machine.display.at(row, c).ch);
    return platform::cp437_to_utf8(cp437);
  }
  std::uint8_t attr(int row, int column) { return machine.display.at(row, column).attr; }
  void press(const std::vector<KeyCode>& keys) {
    for (KeyCode code : keys)
      machine.keyboard.press(code);
  }

  platform::headless::HeadlessMachine machine;
  FormService forms{machine.machine(), values::built_in_settings()};
};

}  // namespace forms::testing
