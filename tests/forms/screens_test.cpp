// Screens and windows on the headless display: declared screens against golden files, the
// open-screen stack putting back every cell, the flag rules of areas and colours, assignments,
// placement, the monochrome mapping, direct output and the stop for lack of memory.
#include <gtest/gtest.h>

#include <type_traits>

#include "forms/colours.hpp"
#include "forms/screen_geometry.hpp"
#include "tests/forms/sample_screens.hpp"
#include "tests/forms/screen_testing.hpp"

namespace forms::testing {
namespace {

using platform::Cell;

// The service keeps its settings: it takes them from a variable that outlives it, never from a
// temporary.
static_assert(
    std::is_constructible_v<FormService, platform::Machine&, const values::NationalSettings&>);
// The positive check above gives this one its meaning: is_constructible_v is also false when the
// argument types simply do not fit, so a refusal alone would prove little.
static_assert(!std::is_constructible_v<FormService, platform::Machine&, values::NationalSettings>);
static_assert(!std::is_constructible_v<FormService, platform::Machine&, values::NationalSettings,
                                       FormOptions>);

class ScreensTest : public FormsTest {
 protected:
  // A copy of the display, row after row, so that later drawing cannot change it. Cell (r, c) is
  // at (r - 1) * 80 + c - 1: (1, 1) is 0 and (25, 80) is 1999. Tests that compare single cells use
  // the same formula.
  std::array<Cell, 2000> cells() {
    std::array<Cell, 2000> all{};
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        all[static_cast<std::size_t>((r - 1) * 80 + c - 1)] = display().at(r, c);
    return all;
  }
  FormVariables form;
  // Chooses the cell that an ASSIGN to kDay writes. grid_variables is built once over this
  // variable, so a test sets it before the call and need not bind the grid again.
  std::uint8_t cell_index = 1;
  const values::Variable grid_variables[1] = {values::Variable(cell_index)};
};

TEST_F(ScreensTest, FormOpensAsDeclared) {
  // BLANK_AREA leaves colours alone unless an override is set, so 7 on 0 is set for the blanking
  // and dropped before the form opens; otherwise the form would be drawn in the override and not
  // as declared.
  forms.SET_COLOURS(7, 0);
  forms.BLANK_AREA();
  forms.SET_COLOURS();
  form.date = 1225;
  form.kind[0] = 'S';
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.DISPLAY_FIELDS();
  EXPECT_TRUE(matches_golden(display(), "sample_form"));
  EXPECT_EQ(display().border(), 0);
}

TEST_F(ScreensTest, GridOpensOverTheFormWithShadowsAndDays) {
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.OPEN_SCREEN(SAMPLE_GRID, grid_variables);
  forms.ASSIGN(SAMPLE_GRID, kTitle, "DICIEMBRE 1990");
  for (int day = 1; day <= 31; ++day) {
    // Cells run down six rows before the next column, and this month begins in the last column.
    // Day 1 gives 6 * 6 + 0 + 1 = 37, the top of column 7; day 2 gives 0 + 1 + 1 = 2, the second
    // row of column 1; day 31 gives 6 + 5 + 1 = 12, the last row of column 2.
    cell_index = static_cast<std::uint8_t>(6 * ((day + 5) % 7) + (day + 5) / 7 + 1);
    forms.ASSIGN(SAMPLE_GRID, kDay, day);
  }
  EXPECT_TRUE(matches_golden(display(), "sample_grid"));
}

TEST_F(ScreensTest, ClosingPutsBackEveryCellAlsoCellsThatFieldsChanged) {
  fill_pattern(display());
  const auto before = cells();
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  const auto with_form = cells();
  // The keys are queued before ACCEPT, which reads them. They change cells of the open form, so
  // the final comparison also covers cells written after the opening.
  machine.keyboard.type("1225");
  machine.keyboard.press(key::kEnter);
  forms.ACCEPT();
  forms.OPEN_SCREEN(SAMPLE_GRID, grid_variables);
  // The counter is the bound variable itself, so each pass writes a number into the cell of that
  // number. It ends at 43, one past the group.
  for (cell_index = 1; cell_index <= 42; ++cell_index)
    forms.ASSIGN(SAMPLE_GRID, kDay, cell_index);
  forms.ASSIGN(SAMPLE_GRID, kTitle, "ENERO 1991");
  forms.CLOSE_SCREEN(SAMPLE_GRID);
  const auto after_grid = cells();
  EXPECT_NE(after_grid, with_form);  // the date typed stays on the form
  forms.CLOSE_SCREEN(SAMPLE_FORM);
  EXPECT_EQ(cells(), before);
}

TEST_F(ScreensTest, CloseOfAScreenThatIsNotCurrentDoesNothing) {
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.OPEN_SCREEN(SAMPLE_GRID, grid_variables);
  const auto open = cells();
  // The grid lies on top of the form. Putting back the form's cells now would overwrite a screen
  // that is still open.
  forms.CLOSE_SCREEN(SAMPLE_FORM);
  EXPECT_EQ(cells(), open);
}

TEST_F(ScreensTest, KeptAreaShowsExactlyWhatWasThere) {
  static constexpr Element kElements[] = {
      {.kind = Kind::AREA, .flags = 0x0011, .row = 2, .column = 2, .rows = 3, .columns = 5},
  };
  static constexpr Screen kKeep{.flags = 0x0010,
                                .colour = 0x1E,
                                .rows = 6,
                                .columns = 10,
                                .top = 3,
                                .left = 3,
                                .elements = kElements};
  static constexpr Screen kCleared{.flags = 0x8000,
                                   .colour = 0x1E,
                                   .rows = 6,
                                   .columns = 10,
                                   .top = 3,
                                   .left = 3,
                                   .elements = kElements};
  // Both screens must leave the area as it was, by different ways: with 0x0010 the window keeps
  // the colour beneath even outside the area, with 0x8000 it is cleared to 0x1E around it.
  for (const Screen* screen : {&kKeep, &kCleared}) {
    SCOPED_TRACE(screen->flags);
    fill_pattern(display());
    const auto before = cells();
    forms.OPEN_SCREEN(*screen);
    // Element positions count from 1 inside the window: row 2 of a window whose top is 3 is
    // display row 3 + 2 - 1 = 4, and three rows end at 6. Columns 4 to 8 follow in the same way.
    for (int r = 4; r <= 6; ++r)
      for (int c = 4; c <= 8; ++c)
        EXPECT_EQ(display().at(r, c), before[static_cast<std::size_t>((r - 1) * 80 + c - 1)]);
    // Around the area the cleared window shows its own colour.
    EXPECT_EQ(attr(3, 3), screen->flags == 0x8000 ? 0x1E : before[2 * 80 + 2].attr);
    forms.CLOSE_SCREEN(*screen);
  }
}

TEST_F(ScreensTest, ShadowAreaKeepsTheTextInDarkGrey) {
  // The bottom shadow covers display row 18, columns 48 to 76.
  forms.SHOW_AT(18, 50, "SOMBRA");
  // The text has to be on the display before the grid opens, since the shadow recolours what it
  // finds there.
  forms.OPEN_SCREEN(SAMPLE_GRID, grid_variables);
  EXPECT_EQ(text(18, 48, 10), "  SOMBRA  ");
  for (int c = 48; c <= 76; ++c)
    EXPECT_EQ(attr(18, c), 0x08) << c;
  EXPECT_EQ(attr(18, 47), 0x07);
}

TEST_F(ScreensTest, RepeatGroupCellsRunDownThenAcross) {
  static constexpr Element kGroup{
      .kind = Kind::REPEAT_GROUP, .down = 6, .across = 7, .row_step = 1, .column_step = 4};
  // The row is (cell - 1) % 6 and the column (cell - 1) / 6 * 4. Cell 8 gives 7 % 6 = 1 and 1 * 4
  // = 4; cell 42 gives 41 % 6 = 5 and 6 * 4 = 24.
  const struct {
    int cell;
    int row;
    int column;
  } cases[] = {{1, 0, 0}, {6, 5, 0}, {7, 0, 4}, {8, 1, 4}, {42, 5, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const Position offset = cell_offset(&kGroup, c.cell);
    EXPECT_EQ(offset.row, c.row);
    EXPECT_EQ(offset.column, c.column);
  }
  forms.OPEN_SCREEN(SAMPLE_GRID, grid_variables);
  cell_index = 7;
  forms.ASSIGN(SAMPLE_GRID, kDay, 7);
  // Cell 7: second column, first row: display row 8, columns 52 and 53.
  EXPECT_EQ(text(8, 52, 2), " 7");
  cell_index = 43;  // outside the group: nothing is written
  const auto before = cells();
  forms.ASSIGN(SAMPLE_GRID, kDay, 9);
  EXPECT_EQ(cells(), before);
}

TEST_F(ScreensTest, FieldsOfAScreenThatIsNotCurrentAreNotWritten) {
  forms.OPEN_SCREEN(SAMPLE_GRID, grid_variables);
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  const auto before = cells();
  forms.ASSIGN(SAMPLE_GRID, kTitle, "NO SE VE");
  forms.ASSIGN(SAMPLE_GRID, kDay, 5);
  EXPECT_EQ(cells(), before);
  // Closing the form makes the grid current again, so the same kind of assignment that was ignored
  // above now writes.
  forms.CLOSE_SCREEN(SAMPLE_FORM);
  forms.ASSIGN(SAMPLE_GRID, kTitle, "SE VE");
  EXPECT_EQ(text(5, 54, 5), "SE VE");
  EXPECT_EQ(attr(5, 54), 0x3E);
}

TEST_F(ScreensTest, ColourOverrideColoursEverythingUntilTurnedOff) {
  forms.SET_COLOURS(15, 1);
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  // The form's 17 rows from 5 end at 21 and its 58 columns from 13 end at 70. ASSERT stops at the
  // first wrong cell instead of reporting up to 986 of them.
  for (int r = 5; r <= 21; ++r)
    for (int c = 13; c <= 70; ++c)
      ASSERT_EQ(attr(r, c), 0x1F) << r << "," << c;
  // The fields' selected colour is the override swapped.
  machine.keyboard.on_ran_out = [this] { EXPECT_EQ(attr(8, 23), 0x79); };
  // No key is queued, so the handler above runs while ACCEPT still has the field selected, before
  // the exception leaves it. It also replaces the fixture's handler, which would fail the test.
  EXPECT_THROW(forms.ACCEPT(), platform::headless::KeysRanOut);
  forms.CLOSE_SCREEN(SAMPLE_FORM);
  forms.SET_COLOURS();
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  EXPECT_EQ(attr(5, 13), 0x47);
  EXPECT_EQ(attr(6, 35), 0x4F);  // ENTRE UNA NOTA: the colour beneath made bright
}

TEST_F(ScreensTest, OverrideAttributeTakesBlinkFromBitFourOfTheForeground) {
  // The low four bits come from the foreground, the next three from the background, and bit 4 of
  // the foreground becomes 0x80. So 30 on 4 is 0x0E + 0x40 + 0x80 = 0xCE, and background 9 loses
  // its high bit and becomes 1.
  const struct {
    int foreground;
    int background;
    std::uint8_t attr;
  } cases[] = {{7, 0, 0x07}, {15, 1, 0x1F}, {14 + 16, 4, 0xCE}, {7, 9, 0x17}, {31, 7, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.foreground);
    EXPECT_EQ(override_attribute(c.foreground, c.background), c.attr);
  }
}

TEST_F(ScreensTest, ElementColourFlags) {
  const struct {
    std::uint8_t colour;
    std::uint16_t flags;
    std::uint8_t declared;
    std::uint8_t shown;
    std::uint8_t selected;
  } cases[] = {
      {0x47, 0x0000, 0x4F, 0x47, 0x4F},  // declared selected colour
      {0x47, 0x0040, 0x00, 0x47, 0x74},  // swapped
      {0x47, 0x0048, 0x00, 0x4F, 0x74},  // intensity cleared in the selected colour
      {0x47, 0x0002, 0x00, 0xC7, 0x00},  // blink
      {0x47, 0x0004, 0x00, 0x74, 0x00},  // reverse
      {0x47, 0x000E, 0x00, 0xFC, 0x00},  // all three
      {0x11, 0x0040, 0x00, 0x11, 0x11},  // swapped once more: the same colour back
      {0x19, 0x0040, 0x00, 0x19, 0x11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // With all three flags 0x47 is reversed to 0x74, intensity adds 0x08 and blink adds 0x80,
    // which gives 0xFC.
    const std::uint8_t shown = with_flags(c.colour, c.flags);
    EXPECT_EQ(shown, c.shown);
    // A selected value of 0 in the table marks a row that checks the shown colour alone.
    if (c.selected) {
      EXPECT_EQ(selected_colour(shown, c.declared, c.flags), c.selected);
    }
  }
}

TEST_F(ScreensTest, MonochromeMappingKeepsBlinkAndIntensity) {
  // Blink carries over, so 0xCF becomes 0x8F. Light grey backgrounds stay reversed, as 0x74 to
  // 0x70, and text in the colour of its background stays invisible, as 0x11 to 0x00.
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {
      {0x01, 0x01}, {0x81, 0x81}, {0x70, 0x70}, {0x74, 0x70}, {0x7F, 0x78},
      {0x11, 0x00}, {0x19, 0x0F}, {0x30, 0x70}, {0x38, 0x0F}, {0x47, 0x07},
      {0xCF, 0x8F}, {0x1E, 0x0F}, {0x00, 0x00}, {0x08, 0x0F}, {0x17, 0x07}};
  for (const auto& [colour, mapped] : cases) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(monochrome(colour), mapped);
  }
  machine.display.set_monochrome(true);
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  EXPECT_EQ(attr(5, 13), 0x07);
  EXPECT_EQ(attr(6, 35), 0x0F);
}

TEST_F(ScreensTest, WindowPlacement) {
  const struct {
    int row;
    int column;
    int rows;
    int columns;
    int top;
    int left;
  } cases[] = {
      {5, 13, 17, 58, 5, 13},  // fits where declared
      {20, 1, 10, 10, 9, 1},   // ends just above row 19
      {5, 1, 22, 10, 2, 1},    // no room above either: centred
      {1, 75, 3, 10, 1, 66},   // ends at its declared column
      {1, 5, 3, 79, 1, 1},     // wider than its column: centred
      {1, 0, 3, 10, 1, 1},     // column taken into 1..80
      {1, 99, 3, 10, 1, 71},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
    // A window that would pass row 25 goes above: 20 - 10 - 1 = 9, ending on row 18. If that fails
    // too it is centred: (25 - 22) / 2 + 1 = 2. One that would pass column 80 ends at its own
    // column: 75 - 10 + 1 = 66.
    const Window w = place_window(c.row, c.column, c.rows, c.columns);
    EXPECT_EQ(w.top, c.top);
    EXPECT_EQ(w.left, c.left);
  }
}

TEST_F(ScreensTest, WindowWithoutPositionGoesBelowTheLastOutput) {
  static constexpr Screen kFloating{.colour = 0x70, .rows = 3, .columns = 10};
  forms.SHOW_AT(7, 30, "x");
  forms.OPEN_SCREEN(kFloating);
  EXPECT_EQ(attr(8, 30), 0x70);
  EXPECT_EQ(attr(7, 30), 0x07);
  forms.CLOSE_SCREEN(kFloating);
  forms.SHOW_AT(24, 30, "x");
  // Below row 24 the window would need rows 25 to 27. It takes rows 21 to 23 instead, so the
  // output it follows stays uncovered.
  forms.OPEN_SCREEN(kFloating);
  EXPECT_EQ(attr(21, 30), 0x70);  // no room below: just above
  EXPECT_EQ(attr(24, 30), 0x07);
}

TEST_F(ScreensTest, ScreenColourBeneathAndBorder) {
  static constexpr Screen kBlue{
      .colour = 0x1E, .rows = 10, .columns = 40, .top = 2, .left = 2, .border = 1};
  static constexpr Screen kInherit{
      .flags = 0x0009, .colour = 0x70, .rows = 3, .columns = 5, .top = 3, .left = 3};
  forms.OPEN_SCREEN(kBlue);
  EXPECT_EQ(display().border(), 1);
  // This screen declares 0x70, but its flags make it take the colour of the screen beneath.
  forms.OPEN_SCREEN(kInherit);
  EXPECT_EQ(attr(3, 3), 0x1E);  // colour of the screen before, already bright
  forms.CLOSE_SCREEN(kInherit);
  forms.CLOSE_SCREEN(kBlue);
  EXPECT_EQ(display().border(), 0);

  forms.SET_COLOURS(std::nullopt, std::nullopt, 20);  // a fixed border: screens leave it alone
  // 20 is 16 + 4, and the display gets the 4.
  EXPECT_EQ(display().border(), 4);
  forms.OPEN_SCREEN(kBlue);
  forms.CLOSE_SCREEN(kBlue);
  EXPECT_EQ(display().border(), 4);
  // Dropping the settings also frees the border, so the next screen sets its own again.
  forms.SET_COLOURS();
  forms.OPEN_SCREEN(kBlue);
  EXPECT_EQ(display().border(), 1);
}

TEST_F(ScreensTest, WholeDisplayScreenClearsTheDisplayWhenTheLastScreenCloses) {
  static constexpr Element kLabel[] = {{.kind = Kind::LABEL,
                                        .flags = 0x0020,
                                        .row = 3,
                                        .column = 4,
                                        .colour = 0x1F,
                                        .text = "LISTA"}};
  // Without rows, columns or a position the screen takes the whole display.
  static constexpr Screen kWhole{.colour = 0x17, .elements = kLabel};
  fill_pattern(display());
  forms.OPEN_SCREEN(kWhole);
  EXPECT_EQ(text(3, 4, 5), "LISTA");
  EXPECT_EQ(attr(25, 80), 0x17);
  forms.CLOSE_SCREEN(kWhole);
  for (int r = 1; r <= 25; ++r)
    ASSERT_EQ(text(r), std::string(80, ' ')) << r;
  EXPECT_EQ(attr(12, 40), 0x07);
}

TEST_F(ScreensTest, LabelWithoutShowFlagOnlyColours) {
  // The second text states its length of 5, because a string_view made from the literal alone
  // would end at the zero byte, after two characters.
  static constexpr Element kLabels[] = {
      {.kind = Kind::LABEL, .row = 1, .column = 1, .colour = 0x4E, .text = "ABC"},
      {.kind = Kind::LABEL,
       .flags = 0x00A0,
       .row = 2,
       .column = 1,
       .colour = 0x4E,
       .text = std::string_view("<\xFF\x00\x03>", 5)},
  };
  static constexpr Screen kKeep{.flags = 0x0010,
                                .colour = 0x47,
                                .rows = 2,
                                .columns = 10,
                                .top = 1,
                                .left = 1,
                                .elements = kLabels};
  forms.SHOW_AT(1, 1, "xyz");
  forms.OPEN_SCREEN(kKeep);
  EXPECT_EQ(text(1, 1, 4), "xyz ");
  EXPECT_EQ(attr(1, 3), 0x4E);
  EXPECT_EQ(attr(1, 4), 0x07);
  EXPECT_EQ(text(2, 1, 5), "<   >");  // code 0 shows as a blank
}

TEST_F(ScreensTest, DirectOutputInDisplayCoordinates) {
  fill_pattern(display());
  const auto before = cells();
  // Of the five rows and columns asked for, rows 24 and 25 and columns 79 and 80 exist; the cell
  // above them must stay as it was.
  forms.BLANK_AREA(24, 79, 5, 5);  // clamped to the corner
  EXPECT_EQ(text(24, 79, 2), "  ");
  EXPECT_EQ(text(25, 79, 2), "  ");
  EXPECT_EQ(attr(25, 80), before[1999].attr);  // colours kept without the override
  EXPECT_EQ(display().at(23, 79), before[22 * 80 + 78]);

  forms.SET_COLOURS(14, 4);
  forms.SHOW_AT(30, 75, "ABCDEFGH");  // row clamped, cut at the edge
  EXPECT_EQ(text(25, 75, 6), "ABCDEF");
  EXPECT_EQ(attr(25, 75), 0x4E);
  forms.SET_COLOURS();
  forms.SHOW_AT(1, 1, 5, values::kDayNumberPicture);
  EXPECT_EQ(text(1, 1, 2), " 5");
}

TEST_F(ScreensTest, ScrollAreaMovesCharactersAndLeavesColours) {
  display().at(1, 1).attr = 0x70;
  const struct {
    int count;
    std::string column;
  } cases[] = {{1, "234 "},  {-1, " 123"}, {2, "34  "}, {0, "234 "},
               {26, "234 "}, {-3, "   1"}, {25, "    "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The rows are filled again for each case, since the scroll before has moved them.
    for (int r = 1; r <= 4; ++r)
      display().at(r, 1).ch = static_cast<std::uint8_t>('0' + r);
    // Positive counts move the characters up, negative ones down, and emptied rows become blank. 0
    // and 26 act as 1, while 25 is still taken as it is and empties the area.
    forms.SCROLL_AREA(1, 1, 4, 1, c.count);
    std::string column;
    for (int r = 1; r <= 4; ++r)
      column += static_cast<char>(display().at(r, 1).ch);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(attr(1, 1), 0x70);
  }
}

TEST_F(ScreensTest, NoMemoryForAWindowStopsTheProgram) {
  // 17 x 58 is 986 cells; with a character and an attribute byte each, that is 1972 bytes.
  machine.memory.set(1000);  // less than the 17 x 58 cells of the form need
  // The stop message waits for a key before the program ends; without this one the keyboard would
  // run out first.
  machine.keyboard.press('x');
  try {
    forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    FAIL() << "the window opened";
  } catch (const platform::headless::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 1);
  }
  EXPECT_NE(text(13).find("'INSUFFICIENT MEMORY'"), std::string::npos);
  EXPECT_NE(text(15).find("Press any key to end the program"), std::string::npos);
}

}  // namespace
}  // namespace forms::testing
