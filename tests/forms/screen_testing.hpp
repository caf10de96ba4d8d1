// Test helpers for anything drawn on the headless display: a fixture with a form service on a
// headless machine, a patterned background, and golden screens kept as readable files under
// tests/data/screens (25 lines of text, then 25 lines of attribute hex). Setting the environment
// variable AGENDOR9_UPDATE_SCREENS=1 rewrites the golden files instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_service.hpp"
#include "forms/national.hpp"
#include "platform/cp437.hpp"
#include "platform/headless/headless_machine.hpp"

namespace forms::testing {

// Both planes of the display, as the golden files hold them.
inline std::string planes(const platform::headless::HeadlessDisplay& display) {
  return display.text() + "\n" + display.attributes() + "\n";
}

inline ::testing::AssertionResult matches_golden(const platform::headless::HeadlessDisplay& display,
                                                 std::string_view name) {
  const std::string path =
      std::string(AGENDOR9_TEST_DATA) + "/screens/" + std::string(name) + ".screen";
  const std::string actual = planes(display);
  if (std::getenv("AGENDOR9_UPDATE_SCREENS")) {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return ::testing::AssertionFailure() << "no golden screen " << path;
  std::stringstream expected;
  expected << file.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();
  std::istringstream want(expected.str());
  std::istringstream got(actual);
  std::string want_line;
  std::string got_line;
  auto failure = ::testing::AssertionFailure();
  failure << "display differs from " << path << "\n";
  for (int line = 1;; ++line) {
    const bool more_wanted = static_cast<bool>(std::getline(want, want_line));
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    if (!more_wanted && !more_got) break;
    if (want_line == got_line) continue;
    const bool text = line <= platform::kRows;
    failure << (text ? "text" : "attributes") << " row " << (text ? line : line - platform::kRows)
            << "\n  want: " << want_line << "\n  got:  " << got_line << "\n";
    want_line.clear();
    got_line.clear();
  }
  return failure;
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
      machine.keyboard.push(code);
  }

  platform::headless::HeadlessMachine machine;
  FormService forms{machine.machine(), built_in_settings()};
};

}  // namespace forms::testing
