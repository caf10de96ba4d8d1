// The frame renderer's output read by a real terminal emulator: after every frame of a run of
// random changes the emulator shows exactly the display's characters and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "platform/cp437.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "tests/e2e/vterm_screen.hpp"

namespace e2e {
namespace {

using platform::terminal::ColourMode;
using platform::terminal::FrameRenderer;
using platform::terminal::place_display;
using platform::terminal::Placement;

class TestDisplay final : public platform::Display {
 public:
  bool monochrome() const override { return false; }
  void present() override {}
};

// The emulator shows the display where the placement puts it, and outside it blanks in the
// display's border colour. A blank (space, 0x00, 0xFF) shows without blink.
void expect_same(const VtermScreen& screen, const TestDisplay& display,
                 const Placement& placement = {}) {
  for (int terminal_row = 1; terminal_row <= placement.rows; ++terminal_row) {
    for (int terminal_column = 1; terminal_column <= placement.columns; ++terminal_column) {
      const int row = terminal_row - placement.row_shift;
      const int column = terminal_column - placement.column_shift;
      char32_t shown = screen.character(terminal_row, terminal_column);
      if (row < 1 || row > platform::kRows || column < 1 || column > platform::kColumns) {
        ASSERT_TRUE(shown == 0 || shown == U' ') << terminal_row << ", " << terminal_column;
        ASSERT_EQ(screen.background(terminal_row, terminal_column), display.border())
            << terminal_row << ", " << terminal_column;
        continue;
      }
      const platform::Cell& cell = display.at(row, column);
      char32_t expected = cell.ch == 0 ? U' ' : platform::cp437_to_unicode(cell.ch);
      ASSERT_EQ(shown == 0 ? U' ' : shown, expected) << "row " << row << " column " << column;
      const bool blank = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
      ASSERT_EQ(screen.attribute(terminal_row, terminal_column),
                blank ? cell.attr & 0x7F : cell.attr)
          << "row " << row << " column " << column;
    }
  }
}

// Runs of a few attributes, as screens have them, and every character.
void change_at_random(TestDisplay& display, std::mt19937& random, int changes) {
  for (int i = 0; i < changes; ++i) {
    int row = static_cast<int>(random() % 25) + 1;
    int column = static_cast<int>(random() % 80) + 1;
    display.at(row, column) = {
        static_cast<std::uint8_t>(random() % 256),
        static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 256 : 0x17)};
  }
}

// Moves the rows top to bottom of the display up by lines (down when negative), the rows that
// come in keeping what they held, as a list's scroll does.
void scroll_rows(TestDisplay& display, int top, int bottom, int lines) {
  TestDisplay before = display;
  for (int row = top; row <= bottom; ++row) {
    const int source = row + lines;
    if (source < top || source > bottom) continue;
    for (int column = 1; column <= platform::kColumns; ++column)
      display.at(row, column) = before.at(source, column);
  }
}

// The changes of one frame: every other frame first moves a band of whole rows, by a few rows
// or by most of the display, and every fourth changes hardly anything else.
void random_frame(TestDisplay& display, std::mt19937& random, int frame) {
  if (frame > 0 && frame % 2 == 0) {
    int top = static_cast<int>(random() % 25) + 1;
    int bottom = top + static_cast<int>(random() % static_cast<unsigned>(26 - top));
    int lines = static_cast<int>(random() % 5) + 1;
    if (random() % 4 == 0) lines = static_cast<int>(random() % 24) + 1;
    scroll_rows(display, top, bottom, random() % 2 ? lines : -lines);
  }
  int changes = frame == 0 ? 2000 : static_cast<int>(random() % 300);
  change_at_random(display, random, frame % 4 == 2 ? changes % 8 : changes);
}

bool scrolls(const std::string& bytes) {
  return bytes.find("\x1b[r") != std::string::npos;
}

TEST(RendererInEmulator, RandomChangesShowExactly) {
  for (ColourMode colours : {ColourMode::kPalette16, ColourMode::kTrueColour}) {
    SCOPED_TRACE(colours == ColourMode::kPalette16 ? "16 colours" : "24-bit colours");
    std::mt19937 random(7);
    TestDisplay display;
    FrameRenderer renderer({.colours = colours});
    VtermScreen screen(25, 80);
    screen.feed("\x1b[?7l");  // the session turns autowrap off
    int scrolled = 0;
    for (int frame = 0; frame < 120; ++frame) {
      SCOPED_TRACE(frame);
      random_frame(display, random, frame);
      std::string bytes = renderer.frame(display);
      scrolled += scrolls(bytes);
      screen.feed(bytes);
      expect_same(screen, display);
    }
    EXPECT_GE(scrolled, 10) << "the frames used a scroll region";
  }
}

TEST(RendererInEmulator, WindowsOfOtherSizes) {
  struct Case {
    int rows, columns;
    ColourMode colours;
  };
  const Case cases[] = {{40, 120, ColourMode::kPalette16},
                        {31, 97, ColourMode::kTrueColour},
                        {24, 80, ColourMode::kPalette16},
                        {23, 100, ColourMode::kPalette16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    std::mt19937 random(11);
    TestDisplay display;
    FrameRenderer renderer({.colours = c.colours});
    renderer.set_window(c.rows, c.columns);
    VtermScreen screen(c.rows, c.columns);
    screen.feed("\x1b[?7l");
    int scrolled = 0;
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(frame);
      random_frame(display, random, frame);
      if (frame == 10) display.set_border(static_cast<std::uint8_t>(random() % 16));
      std::string bytes = renderer.frame(display);
      scrolled += scrolls(bytes);
      screen.feed(bytes);
      expect_same(screen, display, place_display(c.rows, c.columns));
    }
    EXPECT_GE(scrolled, 5) << "the frames used a scroll region";
  }
}

// Frames as a run of the program has them: the cursor moved, shown, shaped and hidden; the border
// changed; another program writing on the terminal meanwhile (then invalidate()); the window
// resized and too small for a while (the size message); each frame must still show exactly, with
// the cursor where the display has it.
TEST(RendererInEmulator, FramesWithTheCursorOtherProgramsAndResizes) {
  struct Window {
    int rows, columns;
  };
  const Window windows[] = {{25, 80}, {30, 100}, {24, 90}, {20, 70}, {40, 120}};
  std::mt19937 random(23);
  TestDisplay display;
  FrameRenderer renderer({});
  Window window = windows[0];
  VtermScreen screen(window.rows, window.columns);
  screen.feed("\x1b[?7l");
  for (int frame = 0; frame < 150; ++frame) {
    SCOPED_TRACE(frame);
    random_frame(display, random, frame);
    const auto shape = static_cast<platform::CursorShape>(random() % 3);
    display.set_cursor(static_cast<int>(random() % 27), static_cast<int>(random() % 82), shape);
    if (frame % 13 == 5) display.set_border(static_cast<std::uint8_t>(random() % 16));
    if (frame % 17 == 8) {
      // A child program's screen: it moved the cursor, changed the colours and wrote.
      screen.feed("\x1b[0m\x1b[H\x1b[2J\x1b[1;33;44mchild\x1b[5;5H\x1b[7m");
      renderer.invalidate();
    }
    if (frame % 23 == 11) {
      window = windows[random() % std::size(windows)];
      screen.resize(window.rows, window.columns);
      renderer.set_window(window.rows, window.columns);
      if (window.rows < platform::terminal::kFewestRows || window.columns < platform::kColumns) {
        screen.feed(renderer.size_message(window.rows, window.columns));
        continue;
      }
    }
    if (window.rows < platform::terminal::kFewestRows || window.columns < platform::kColumns)
      continue;
    screen.feed(renderer.frame(display));
    const Placement placement = place_display(window.rows, window.columns);
    expect_same(screen, display, placement);
    const bool shown = display.cursor_shape() != platform::CursorShape::kHidden;
    ASSERT_EQ(screen.cursor_visible(), shown);
    if (!shown) continue;
    const int first_row = placement.row_shift < 0 ? 1 - placement.row_shift : 1;
    ASSERT_EQ(screen.cursor_row(),
              std::clamp(display.cursor_row(), first_row, platform::kRows) + placement.row_shift);
    ASSERT_EQ(screen.cursor_column(),
              std::clamp(display.cursor_column(), 1, platform::kColumns) + placement.column_shift);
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
