// The frame renderer's bytes: the colour mapping, a changed cell, nothing for an unchanged
// display, the cursor, code page 437 glyphs and the monochrome looks.
#include "platform/terminal/frame_renderer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform::terminal {
namespace {

class TestDisplay final : public Display {
 public:
  bool monochrome() const override { return false; }
  void present() override {}
};

TEST(FrameRenderer, PcColoursBecomeSgrColours) {
  struct Case {
    std::uint8_t attribute;
    ColourMode colours;
    const char* expected;
  };
  const Case cases[] = {
      {0x01, ColourMode::kPalette16, "34;40"},    // blue is SGR 34
      {0x04, ColourMode::kPalette16, "31;40"},    // red is SGR 31
      {0x06, ColourMode::kPalette16, "33;40"},    // brown is SGR 33
      {0x07, ColourMode::kPalette16, "37;40"},    // light grey
      {0x08, ColourMode::kPalette16, "90;40"},    // dark grey: intensity as 90-97
      {0x0C, ColourMode::kPalette16, "91;40"},    // light red
      {0x1E, ColourMode::kPalette16, "93;44"},    // yellow on blue
      {0x3F, ColourMode::kPalette16, "97;46"},    // white on cyan
      {0x47, ColourMode::kPalette16, "37;41"},    // background from bits 4 to 6
      {0xCF, ColourMode::kPalette16, "97;41;5"},  // blink
      {0x06, ColourMode::kTrueColour, "38;2;170;85;0;48;2;0;0;0"},
      {0x9F, ColourMode::kTrueColour, "38;2;255;255;255;48;2;0;0;170;5"},
      {0x07, ColourMode::kMonochrome, ""},
      {0x0F, ColourMode::kMonochrome, "1"},
      {0x01, ColourMode::kMonochrome, "4"},
      {0x09, ColourMode::kMonochrome, "1;4"},
      {0x70, ColourMode::kMonochrome, "7"},
      {0x17, ColourMode::kMonochrome, ""},
      {0x1E, ColourMode::kMonochrome, "1"},
      {0x87, ColourMode::kMonochrome, "5"},
      {0x30, ColourMode::kMonochrome, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attribute) << " mode " << int(c.colours));
    EXPECT_EQ(sgr_parameters(c.attribute, c.colours), c.expected);
  }
}

TEST(FrameRenderer, FirstFrameClearsAndWritesEveryCell) {
  TestDisplay display;
  display.at(1, 1) = {0xC9, 0x1E};  // ╔ yellow on blue
  display.at(25, 80) = {'Z', 0x07};
  FrameRenderer renderer({});
  std::string out = renderer.frame(display);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J\x1b[?25l\x1b[1H\x1b[0;93;44m\xe2\x95\x94\x1b[37;40m ", 0),
            0u);
  EXPECT_NE(out.find("Z"), std::string::npos);
  for (int row = 2; row <= 25; ++row)
    EXPECT_NE(out.find("\x1b[" + std::to_string(row) + "H"), std::string::npos) << row;
}

TEST(FrameRenderer, OnlyChangedCellsAreWritten) {
  TestDisplay display;
  FrameRenderer renderer({});
  renderer.frame(display);
  EXPECT_EQ(renderer.frame(display), "");

  display.at(5, 10) = {'X', 0x1E};
  EXPECT_EQ(renderer.frame(display), "\x1b[5;10H\x1b[93;44mX");
  EXPECT_EQ(renderer.frame(display), "");

  // The same colour again needs no SGR; the cursor moves forward on the same row.
  display.at(5, 20) = {'Y', 0x1E};
  display.at(5, 40) = {'W', 0x1E};
  EXPECT_EQ(renderer.frame(display), "\x1b[9CY\x1b[19CW");

  // A short gap of unchanged cells is rewritten instead of jumped over.
  display.at(7, 1) = {'a', 0x07};
  display.at(7, 4) = {'b', 0x07};
  EXPECT_EQ(renderer.frame(display), "\x1b[7H\x1b[37;40ma  b");

  // A colour change alone rewrites the cell.
  display.at(7, 1).attr = 0x87;
  EXPECT_EQ(renderer.frame(display), "\x1b[7H\x1b[5ma");
  display.at(7, 1).attr = 0x07;
  EXPECT_EQ(renderer.frame(display), "\x1b[7H\x1b[25ma");
}

// A blank (space, 0x00, 0xFF) is sent without blink, whatever its attribute on the display: the
// alert window's blanks in 0xCF show as its red, not as a bright panel where a terminal shows
// blink as a bright background. Other characters keep their blink.
TEST(FrameRenderer, BlanksAreSentWithoutBlink) {
  struct Case {
    Cell cell;
    ColourMode colours;
    const char* expected;
  };
  const Case cases[] = {
      {{' ', 0xCF}, ColourMode::kPalette16, "\x1b[4;4H\x1b[97;41m "},
      {{0x00, 0xCF}, ColourMode::kPalette16, "\x1b[4;4H\x1b[97;41m "},
      {{0xFF, 0xCF}, ColourMode::kPalette16, "\x1b[4;4H\x1b[97;41m\xc2\xa0"},
      {{0xBA, 0xCF}, ColourMode::kPalette16, "\x1b[4;4H\x1b[97;41;5m\xe2\x95\x91"},  // ║
      {{'E', 0xCB}, ColourMode::kPalette16, "\x1b[4;4H\x1b[96;41;5mE"},
      {{' ', 0x87}, ColourMode::kMonochrome, "\x1b[4;4H "},  // normal, as the cells around
      {{'E', 0x87}, ColourMode::kMonochrome, "\x1b[4;4H\x1b[0;5mE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.cell.ch) << " in " << int(c.cell.attr));
    TestDisplay display;
    FrameRenderer renderer({.colours = c.colours});
    renderer.frame(display);
    display.at(4, 4) = c.cell;
    EXPECT_EQ(renderer.frame(display), c.expected);
    // The display keeps its attribute: the blank is not written again.
    EXPECT_EQ(display.at(4, 4).attr, c.cell.attr);
    EXPECT_EQ(renderer.frame(display), "");
  }
  // A row of the alert window: the border blinks, the blanks beside it do not, and a blank
  // between two blinking characters is rewritten in the colour in force without blink.
  TestDisplay display;
  FrameRenderer renderer({});
  renderer.frame(display);
  display.at(10, 11) = {0xBA, 0xCF};
  display.at(10, 12) = {' ', 0xCF};
  display.at(10, 13) = {0xBA, 0xCF};
  EXPECT_EQ(renderer.frame(display),
            "\x1b[10;11H\x1b[97;41;5m\xe2\x95\x91\x1b[25m \x1b[5m\xe2\x95\x91");
}

TEST(FrameRenderer, InvalidateRepaintsEverything) {
  TestDisplay display;
  FrameRenderer renderer({});
  std::string first = renderer.frame(display);
  renderer.invalidate();
  EXPECT_EQ(renderer.frame(display), first);
}

TEST(FrameRenderer, CursorShowsOnlyInEntryFieldsWithItsShape) {
  TestDisplay display;
  FrameRenderer renderer({});
  renderer.frame(display);
  display.set_cursor(10, 20, CursorShape::kInsert);
  EXPECT_EQ(renderer.frame(display), "\x1b[10;20H\x1b[4 q\x1b[?25h");
  display.set_cursor(10, 21, CursorShape::kOverwrite);
  EXPECT_EQ(renderer.frame(display), "\x1b[10;21H\x1b[2 q");
  // A changed cell hides the cursor while it is written, then puts it back.
  display.at(1, 1).ch = 'q';
  EXPECT_EQ(renderer.frame(display), "\x1b[?25l\x1b[1Hq\x1b[10;21H\x1b[?25h");
  display.set_cursor(10, 21, CursorShape::kHidden);
  EXPECT_EQ(renderer.frame(display), "\x1b[?25l");

  FrameRenderer console({.linux_console = true});
  console.frame(display);
  display.set_cursor(2, 2, CursorShape::kInsert);
  EXPECT_EQ(console.frame(display), "\x1b[2;2H\x1b[?2c\x1b[?25h");
  display.set_cursor(2, 2, CursorShape::kOverwrite);
  EXPECT_EQ(console.frame(display), "\x1b[?6c");
}

TEST(FrameRenderer, CodePage437GlyphsAndFontSlots) {
  struct Case {
    std::uint8_t ch;
    bool font_slots;
    const char* expected;
  };
  const Case cases[] = {
      {0x00, false, " "},
      {0x01, false, "\xe2\x98\xba"},  // ☺
      {0x7F, false, "\xe2\x8c\x82"},  // ⌂
      {0xA4, false, "\xc3\xb1"},      // ñ
      {0xCD, false, "\xe2\x95\x90"},  // ═
      {0xFF, false, "\xc2\xa0"},
      {'A', true, "A"},
      {0xCD, true, "\xef\x83\x8d"},  // U+F0CD
      {0x0B, true, "\xef\x80\x8b"},  // ♂ by its font slot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.ch) << " slots " << c.font_slots);
    TestDisplay display;
    FrameRenderer renderer({.font_slots = c.font_slots});
    renderer.frame(display);
    display.at(3, 3).ch = c.ch;
    EXPECT_EQ(renderer.frame(display), std::string("\x1b[3;3H") + c.expected);
  }
}

TEST(FrameRenderer, MonochromeInvisibleCellsShowBlank) {
  TestDisplay display;
  FrameRenderer renderer({.colours = ColourMode::kMonochrome});
  renderer.frame(display);
  display.at(2, 2) = {'A', 0x00};
  EXPECT_EQ(renderer.frame(display), "\x1b[2;2H\x1b[0m ");
  display.at(2, 2) = {'A', 0x70};
  EXPECT_EQ(renderer.frame(display), "\x1b[2;2H\x1b[0;7mA");
}

TEST(FrameRenderer, SizeMessageIsCentredAndForcesARepaint) {
  TestDisplay display;
  FrameRenderer renderer({});
  renderer.frame(display);
  std::string message = renderer.size_message(22, 80);
  EXPECT_NE(message.find("\x1b[11;16Hagendor9 necesita una ventana de al menos 80 x 23"),
            std::string::npos);
  EXPECT_NE(message.find("(ahora 80 x 22;"), std::string::npos);
  // A window too narrow for the text gets it cut, never wrapped.
  EXPECT_NE(renderer.size_message(10, 20).find("\x1b[5;1Hagendor9 necesita u"), std::string::npos);
  EXPECT_EQ(renderer.frame(display).rfind("\x1b[0m\x1b[2J", 0), 0u);
}

TEST(FrameRenderer, DisplayPlacedInTheWindow) {
  struct Case {
    int rows, columns;
    int row_shift, column_shift;
  };
  const Case cases[] = {
      {25, 80, 0, 0},   {24, 80, -1, 0}, {23, 80, -2, 0},  // the bottom rows of the display
      {40, 120, 7, 20}, {26, 81, 0, 0},  {24, 100, -1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    Placement placement = place_display(c.rows, c.columns);
    EXPECT_EQ(placement.row_shift, c.row_shift);
    EXPECT_EQ(placement.column_shift, c.column_shift);
  }
}

TEST(FrameRenderer, SurroundInTheBorderColourOnlyWhenRepaintedOrChanged) {
  TestDisplay display;
  FrameRenderer renderer({});
  renderer.set_window(40, 120);
  std::string first = renderer.frame(display);
  // Row 1 of the window lies above the display: all of it blank in black; beside display row 1
  // (window row 8) the left band of 20 and the right band of 20.
  EXPECT_NE(first.find("\x1b[0;40m\x1b[1;1H" + std::string(120, ' ')), std::string::npos);
  EXPECT_NE(first.find("\x1b[8;1H" + std::string(20, ' ') + "\x1b[8;101H" + std::string(20, ' ')),
            std::string::npos);
  EXPECT_NE(first.find("\x1b[40;1H" + std::string(120, ' ')), std::string::npos);

  // An ordinary change costs what it costs in an 80 x 25 window, shifted.
  display.at(5, 10) = {'X', 0x1E};
  EXPECT_EQ(renderer.frame(display), "\x1b[12;30H\x1b[93;44mX");
  display.at(5, 11) = {'Y', 0x1E};
  display.at(1, 1) = {'Z', 0x1E};
  EXPECT_EQ(renderer.frame(display), "\x1b[8;21HZ\x1b[12;31HY");

  // A new border colour repaints the surround alone; light blue is a bright background.
  display.set_border(9);
  std::string border = renderer.frame(display);
  EXPECT_EQ(border.rfind("\x1b[0;104m\x1b[1;1H", 0), 0u);
  EXPECT_EQ(border.find('X'), std::string::npos);
  EXPECT_EQ(renderer.frame(display), "");

  FrameRenderer console({.linux_console = true});
  console.set_window(30, 80);
  EXPECT_NE(console.frame(display).find("\x1b[0;44m\x1b[1;1H"), std::string::npos);
  FrameRenderer exact({.colours = ColourMode::kTrueColour});
  exact.set_window(30, 80);
  EXPECT_NE(exact.frame(display).find("\x1b[0;48;2;85;85;255m"), std::string::npos);
}

TEST(FrameRenderer, ShortWindowShowsTheBottomRows) {
  TestDisplay display;
  display.at(1, 1) = {'A', 0x07};
  display.at(2, 1) = {'B', 0x07};
  display.at(3, 1) = {'C', 0x07};
  display.at(25, 80) = {'D', 0x07};
  FrameRenderer renderer({});
  renderer.set_window(23, 80);
  std::string out = renderer.frame(display);
  EXPECT_EQ(out.find('A'), std::string::npos);
  EXPECT_EQ(out.find('B'), std::string::npos);
  EXPECT_NE(out.find("\x1b[1H\x1b[0;37;40mC"), std::string::npos);
  EXPECT_NE(out.find("\x1b[23H"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[24H"), std::string::npos);  // no row beyond the window
  // A cursor asked for on a row above the window stands on its top row.
  display.set_cursor(1, 5, CursorShape::kInsert);
  EXPECT_EQ(renderer.frame(display), "\x1b[1;5H\x1b[4 q\x1b[?25h");
}

// Rows 5 to 16 each hold their own text; after the frame they show the text of the row below
// (up) or above (down), and one new row comes in. In a window of 30 rows the display lies two
// rows down.
TEST(FrameRenderer, RowsMovedByOneRowScrollOnTheTerminal) {
  struct Case {
    int lines;
    int window_rows;
    const char* scroll;  // the region, the margin the cursor goes to, the move
    int new_row;
  };
  const Case cases[] = {{1, 25, "\x1b[5;16r\x1b[16H\n\x1b[r", 16},
                        {-1, 25, "\x1b[5;16r\x1b[5H\x1bM\x1b[r", 5},
                        {1, 30, "\x1b[7;18r\x1b[18H\n\x1b[r", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " in " << c.window_rows << " rows");
    auto line = [](int n) { return std::string(30, static_cast<char>('A' + n)); };
    TestDisplay display;
    auto show = [&](int row, const std::string& text) {
      for (std::size_t i = 0; i < text.size(); ++i)
        display.at(row, 10 + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), 0x1E};
    };
    for (int row = 5; row <= 16; ++row)
      show(row, line(row));
    FrameRenderer renderer({});
    renderer.set_window(c.window_rows, 80);
    renderer.frame(display);
    for (int row = 5; row <= 16; ++row)
      show(row, line(row + c.lines));
    std::string out = renderer.frame(display);
    EXPECT_EQ(out.rfind(c.scroll, 0), 0u) << out;
    // The row that came in blank is written whole; nothing else.
    EXPECT_NE(out.find(line(c.new_row + c.lines)), std::string::npos);
    EXPECT_LT(out.size(), 200u) << out;
  }
}

}  // namespace
}  // namespace platform::terminal
