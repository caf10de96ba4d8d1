// Golden screens: what a test's display (or the terminal emulator's screen) must show, kept as
// readable files under tests/data: NAME.screen holds 25 lines of text (UTF-8), then 25 lines of
// attributes, two hexadecimal digits a cell. With AGENDOR9_UPDATE_SCREENS=1 in the environment
// a comparison writes the file instead; a reviewer reads the diff.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_machine.hpp"

namespace test_support {

// The screen as the text plane and the attribute plane (each 25 rows joined by newlines) is the
// one of tests/data/NAME.screen; on a difference, the rows that differ in words.
::testing::AssertionResult matches_golden(std::string_view text, std::string_view attributes,
                                          std::string_view name);
::testing::AssertionResult matches_golden(const platform::headless::HeadlessDisplay& display,
                                          std::string_view name);

// The rows of tests/data/NAME.screen, for a screen shown elsewhere than at the top left of a
// terminal; nothing when the file is missing or is not 25 and 25 lines.
struct GoldenScreen {
  std::vector<std::string> text;
  std::vector<std::string> attributes;
};
std::optional<GoldenScreen> read_golden(std::string_view name);

}  // namespace test_support
