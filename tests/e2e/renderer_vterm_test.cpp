// The frame renderer's output read by a real terminal emulator: after every frame of a run of
// random changes the emulator shows exactly the display's characters and colours.
#include <gtest/gtest.h>

#include <random>

#include "platform/cp437.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "tests/e2e/vterm_screen.hpp"

namespace e2e {
namespace {

using platform::terminal::ColourMode;
using platform::terminal::FrameRenderer;

class TestDisplay final : public platform::Display {
 public:
  bool monochrome() const override { return false; }
  void present() override {}
};

void expect_same(const VtermScreen& screen, const TestDisplay& display) {
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      const platform::Cell& cell = display.at(row, column);
      char32_t expected = cell.ch == 0 ? U' ' : platform::cp437_to_unicode(cell.ch);
      char32_t shown = screen.character(row, column);
      ASSERT_EQ(shown == 0 ? U' ' : shown, expected) << "row " << row << " column " << column;
      ASSERT_EQ(screen.attribute(row, column), cell.attr) << "row " << row << " column " << column;
    }
  }
}

TEST(RendererInEmulator, RandomChangesShowExactly) {
  for (ColourMode colours : {ColourMode::kPalette16, ColourMode::kTrueColour}) {
    SCOPED_TRACE(colours == ColourMode::kPalette16 ? "16 colours" : "24-bit colours");
    std::mt19937 random(7);
    TestDisplay display;
    FrameRenderer renderer({.colours = colours});
    VtermScreen screen(25, 80);
    screen.feed("\x1b[?7l");  // the session turns autowrap off
    for (int frame = 0; frame < 60; ++frame) {
      SCOPED_TRACE(frame);
      int changes = frame == 0 ? 2000 : static_cast<int>(random() % 300);
      for (int i = 0; i < changes; ++i) {
        int row = static_cast<int>(random() % 25) + 1;
        int column = static_cast<int>(random() % 80) + 1;
        // Runs of a few attributes, as screens have them, and every character.
        display.at(row, column) = {
            static_cast<std::uint8_t>(random() % 256),
            static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 256 : 0x17)};
      }
      screen.feed(renderer.frame(display));
      expect_same(screen, display);
    }
  }
}

TEST(RendererInEmulator, CursorAndBottomRightCell) {
  TestDisplay display;
  FrameRenderer renderer({});
  VtermScreen screen(25, 80);
  screen.feed("\x1b[?7l");
  display.at(25, 80) = {'Z', 0x4F};
  display.set_cursor(12, 34, platform::CursorShape::kOverwrite);
  screen.feed(renderer.frame(display));
  expect_same(screen, display);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_row(), 12);
  EXPECT_EQ(screen.cursor_column(), 34);
  EXPECT_EQ(screen.cursor_shape(), 1);  // block
  display.set_cursor(12, 35, platform::CursorShape::kInsert);
  screen.feed(renderer.frame(display));
  EXPECT_EQ(screen.cursor_shape(), 2);  // underline
  display.set_cursor(1, 1, platform::CursorShape::kHidden);
  screen.feed(renderer.frame(display));
  EXPECT_FALSE(screen.cursor_visible());
}

}  // namespace
}  // namespace e2e
