// The rules for the colour mode, the Linux console, ESCDELAY and the console font's order.
#include "platform/terminal/terminal_facts.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.hpp"

namespace platform::terminal {
namespace {

// Checks pure decisions about the terminal, made from values passed in as arguments: colour mode
// and console from environment texts, the escape delay from a text and a default, and the font
// order from a list of code point and slot pairs. Nothing is read from the real environment, so
// the results do not depend on where the tests run.
TEST(TerminalFacts, ColourMode) {
  using S = std::optional<std::string>;
  struct Case {
    S term, colorterm, no_color;
    ColourMode expected;
  };
  // A non-empty NO_COLOR wins over COLORTERM, and so does a terminal without colour: vt220 stays
  // monochrome despite "truecolor". The vte row shows that starting with "vt" is not enough to
  // count as one of those.
  const Case cases[] = {
      {"xterm-256color", std::nullopt, std::nullopt, ColourMode::kPalette16},
      {"xterm-256color", "truecolor", std::nullopt, ColourMode::kTrueColour},
      {"xterm-kitty", "24bit", std::nullopt, ColourMode::kTrueColour},
      {"vte-256color", "truecolor", std::nullopt, ColourMode::kTrueColour},
      {"xterm-256color", "truecolor", "1", ColourMode::kMonochrome},
      {"xterm-256color", std::nullopt, "", ColourMode::kPalette16},  // empty NO_COLOR: ignored
      {"linux", std::nullopt, std::nullopt, ColourMode::kPalette16},
      {"vt100", std::nullopt, std::nullopt, ColourMode::kMonochrome},
      {"vt220", "truecolor", std::nullopt, ColourMode::kMonochrome},
      {"vt52", std::nullopt, std::nullopt, ColourMode::kMonochrome},
      {"dumb", std::nullopt, std::nullopt, ColourMode::kMonochrome},
      {"xterm-mono", std::nullopt, std::nullopt, ColourMode::kMonochrome},
      {"screen.xterm-256color", std::nullopt, std::nullopt, ColourMode::kPalette16},
      {"tmux-256color", std::nullopt, std::nullopt, ColourMode::kPalette16},
      {std::nullopt, std::nullopt, std::nullopt, ColourMode::kMonochrome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term.value_or("(none)") + " / " + c.colorterm.value_or("(none)") + " / " +
                 c.no_color.value_or("(none)"));
    EXPECT_EQ(colour_mode(c.term, c.colorterm, c.no_color), c.expected);
  }
  EXPECT_TRUE(linux_console("linux"));
  // A suffix after "linux" still means the console.
  EXPECT_TRUE(linux_console("linux-16color"));
  EXPECT_FALSE(linux_console("xterm"));
  EXPECT_FALSE(linux_console(std::nullopt));
}

TEST(TerminalFacts, EscDelay) {
  using S = std::optional<std::string>;
  struct Case {
    S escdelay;
    int expected;
  };
  // Missing, empty or malformed text gives the default of 40 passed below, and so does a negative
  // number. Zero is a valid delay. Larger values stop at 60000, even one of twenty digits that
  // would overflow an integer.
  const Case cases[] = {
      {std::nullopt, 40}, {"", 40},         {"100", 100},     {"0", 0},
      {"25", 25},         {"1000", 1000},   {"-5", 40},       {"12ms", 40},
      {" 100", 40},       {"60000", 60000}, {"60001", 60000}, {"99999999999999999999", 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escdelay.value_or("(none)"));
    EXPECT_EQ(esc_delay_ms(c.escdelay, 40), c.expected);
  }
}

TEST(TerminalFacts, FontOrder) {
  std::vector<FontSlot> cp437_font;
  // Builds the font that must pass: each slot shows the character code page 437 has at that
  // number.
  for (int slot = 0; slot < 256; ++slot)
    cp437_font.push_back({static_cast<std::uint16_t>(cp437_to_unicode(std::uint8_t(slot))),
                          static_cast<std::uint16_t>(slot)});
  cp437_font.push_back({0x00C5, 0x41});  // an extra look-alike mapping does no harm
  EXPECT_TRUE(font_in_cp437_order(cp437_font));

  // A Latin-1 ordered font puts é at slot 0xE9 instead of 0x82.
  std::vector<FontSlot> latin_font;
  // Here the code point equals the slot. That agrees with code page 437 for ASCII letters and
  // digits, so the upper half has to give the font away.
  for (int slot = 0x20; slot < 256; ++slot)
    latin_font.push_back({static_cast<std::uint16_t>(slot), static_cast<std::uint16_t>(slot)});
  EXPECT_FALSE(font_in_cp437_order(latin_font));
  EXPECT_FALSE(font_in_cp437_order({}));
}

}  // namespace
}  // namespace platform::terminal
