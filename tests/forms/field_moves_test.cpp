// The movement rules of the choice and point fields, one table row per rule: the wrap flag on
// and off, blank cells at the edges of the grid, the searches that come back to their start.
#include "forms/field_moves.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forms {
namespace {

using Kind = FieldMove::Kind;

// Both sides of an expectation go through this, so a failure shows words. The number counts just
// for kTo and kChoose: {kTo, 3} becomes "to 3", while kBack compares as "goes back" whatever its
// to member holds.
std::string describe(const FieldMove& move) {
  switch (move.kind) {
    case Kind::kTo:
      return "to " + std::to_string(move.to);
    case Kind::kChoose:
      return "choose " + std::to_string(move.to);
    case Kind::kForward:
      return "completes forwards";
    case Kind::kBack:
      return "goes back";
    case Kind::kRefused:
      return "refused";
  }
  // Reached by a kind outside the cases. Without a default label, a compiler that checks enum
  // switches can report a new kind.
  return "?";
}

// The number follows the field under test: for choice_move it is an index into the items, from 0;
// for point_move it is a cell number from 1, with 0 for no cell.
constexpr FieldMove to(int where) {
  return {Kind::kTo, where};
}
constexpr FieldMove kChooses(int shown) {
  return {Kind::kChoose, shown};
}
constexpr FieldMove kForward{Kind::kForward};
constexpr FieldMove kBack{Kind::kBack};
constexpr FieldMove kRefused{Kind::kRefused};

// choice_move needs this to match a typed letter with the initials, which the items hold in
// capitals. Just a to z change: 'p' is 112, and 112 - 97 + 65 gives 80, 'P'.
std::array<unsigned char, 256> upper_case() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] =
        static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return table;
}

// Items down a column (PERMANENTE, SOLO 1 VEZ, PENDIENTE), across a row, and in a 2 x 2 grid.
const std::vector<ChoiceItem> kColumn = {{{5, 10}, 'P'}, {{6, 10}, 'S'}, {{7, 10}, 'P'}};
// The -1 marks an item without an initial, which no typed character may match; the table below
// tries a space on it.
const std::vector<ChoiceItem> kRow = {{{5, 10}, 'A'}, {{5, 20}, 'B'}, {{5, 30}, -1}};
// The indexes run along the rows, 0 and 1 above 2 and 3. So Down from 0 gives 2 by position, while
// Tab from 1 gives 2 by index, in the other column.
const std::vector<ChoiceItem> kGrid = {
    {{5, 10}, 'N'}, {{5, 20}, 'E'}, {{6, 10}, 'S'}, {{6, 20}, 'O'}};
// Two items below the first equally near it, the right one first in the table.
const std::vector<ChoiceItem> kTie = {{{5, 15}, 'A'}, {{6, 20}, 'B'}, {{6, 10}, 'C'}};

struct ChoiceCase {
  const char* what;
  // A reference, so the items must outlive the table. The constants above do; a list built inside
  // a row would be gone before the loop reads it.
  const std::vector<ChoiceItem>& items;
  bool wrap;
  // Index, from 0, of the item the field shows when the key arrives.
  int shown;
  KeyCode key;
  FieldMove expected;
};

// The wrap flag sends Tab past the last item, and Down with nothing below, to item 0 instead of
// completing. Shift-Tab and Up from the first item go back either way, and Left and Right refuse
// at the row's ends even with the flag. Letters go round without it: from item 1, 's' passes 2 and
// 0 and comes back to 1.
TEST(ChoiceMoves, EveryKeyOfAChoiceField) {
  const std::vector<ChoiceCase> cases = {
      {"Tab: the next item", kColumn, false, 0, key::kTab, to(1)},
      {"Tab after the last completes", kColumn, false, 2, key::kTab, kForward},
      {"Tab after the last wraps with 0x0100", kColumn, true, 2, key::kTab, to(0)},
      {"Shift-Tab: the previous item", kColumn, false, 2, key::kShiftTab, to(1)},
      {"Shift-Tab before the first goes back", kColumn, false, 0, key::kShiftTab, kBack},
      {"Shift-Tab before the first goes back also with 0x0100", kColumn, true, 0, key::kShiftTab,
       kBack},
      {"Down: the item below", kColumn, false, 0, key::kDown, to(1)},
      {"Down from the bottom completes", kColumn, false, 2, key::kDown, kForward},
      {"Down from the bottom wraps with 0x0100", kColumn, true, 2, key::kDown, to(0)},
      {"Down in a row has nothing below", kRow, false, 1, key::kDown, kForward},
      {"Down in a row wraps to the first with 0x0100", kRow, true, 1, key::kDown, to(0)},
      {"Up: the item above", kColumn, false, 2, key::kUp, to(1)},
      {"Up from the top goes back", kColumn, false, 0, key::kUp, kBack},
      {"Up from the top goes back also with 0x0100", kColumn, true, 0, key::kUp, kBack},
      {"Right: the next in the row", kRow, false, 0, key::kRight, to(1)},
      {"Right at the row's end refuses", kRow, true, 2, key::kRight, kRefused},
      {"Left: the previous in the row", kRow, false, 2, key::kLeft, to(1)},
      {"Left at the row's start refuses", kRow, true, 0, key::kLeft, kRefused},
      {"Left in a column refuses", kColumn, false, 1, key::kLeft, kRefused},
      {"Down in a grid: straight below before across", kGrid, false, 0, key::kDown, to(2)},
      {"Down in a grid from the right column", kGrid, false, 1, key::kDown, to(3)},
      {"Up in a grid", kGrid, false, 3, key::kUp, to(1)},
      {"Right in a grid keeps the row", kGrid, false, 2, key::kRight, to(3)},
      {"Left in a grid keeps the row", kGrid, false, 1, key::kLeft, to(0)},
      {"Down from a grid's bottom row completes", kGrid, false, 3, key::kDown, kForward},
      {"Down from a grid's bottom row wraps with 0x0100", kGrid, true, 3, key::kDown, to(0)},
      {"Tab in a grid goes in table order", kGrid, false, 1, key::kTab, to(2)},
      {"Down to two items equally near: the first in the table", kTie, false, 0, key::kDown, to(1)},
      {"Home: the first item", kColumn, false, 2, key::kHome, to(0)},
      {"End: the last item", kColumn, false, 0, key::kEnd, to(2)},
      {"Enter chooses the shown item", kColumn, false, 1, key::kEnter, kChooses(1)},
      {"Esc goes back", kColumn, false, 1, key::kEsc, kBack},
      {"A letter: the next item with that initial", kColumn, false, 0, 'P', to(2)},
      {"A letter goes round from the end", kColumn, false, 2, 'p', to(0)},
      {"A letter of the shown item alone stays on it", kColumn, false, 1, 's', to(1)},
      {"A letter no item begins with refuses", kColumn, false, 0, 'X', kRefused},
      {"An item without text has no initial", kRow, false, 0, ' ', kRefused},
      {"Another key refuses", kColumn, false, 0, key::kPgDn, kRefused},
      {"Ins refuses", kColumn, false, 0, key::kIns, kRefused},
  };
  const std::array<unsigned char, 256> upper = upper_case();
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(choice_move(c.items, c.wrap, c.shown, c.key, upper)), describe(c.expected));
  }
}

// A grid of 3 cells down 2 columns: 1 2 3 down the first column, 4 5 6 down the second.
PointGrid grid(std::vector<int> blank_cells, bool wrap) {
  // Cells are numbered from 1 and their flags from 0, so cell n has its flag at n - 1: cell 4, the
  // top of the second column, is index 3.
  PointGrid grid{3, 2, std::vector<bool>(6, false), wrap};
  // Cell numbers must be 1 to 6: the index is not checked, and for a 0 the cast would turn -1 into
  // a huge one.
  for (const int cell : blank_cells)
    grid.blank[static_cast<std::size_t>(cell - 1)] = true;
  return grid;
}

// Unlike ChoiceCase it holds its grid by value, since grid() builds a new one for the row and
// nothing else keeps it. A cell of 0 stands for a field without a bar.
struct PointCase {
  const char* what;
  PointGrid grid;
  int cell;
  KeyCode key;
  FieldMove expected;
};

void expect_point_table(const std::vector<PointCase>& cases) {
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(point_move(c.grid, c.cell, c.key)), describe(c.expected));
  }
}

// With 3 cells in a column, Right adds 3 and Left takes 3 away, going round at the sides with the
// flag off: 5 + 3 = 8 is past 6 and comes to 2. The flag matters at the top and bottom, and for
// Tab and Shift-Tab at the last and first cell. Up off the top completes forwards, where a choice
// field goes back.
TEST(PointMoves, MovesOverTheGrid) {
  const std::vector<PointCase> cases = {
      {"Up along the column", grid({}, false), 2, key::kUp, to(1)},
      {"Up off the top completes", grid({}, false), 4, key::kUp, kForward},
      {"Up off the top wraps to the column's bottom with 0x0100", grid({}, true), 4, key::kUp,
       to(6)},
      {"Down along the column", grid({}, false), 4, key::kDown, to(5)},
      {"Down off the bottom completes", grid({}, false), 3, key::kDown, kForward},
      {"Down off the bottom wraps to the column's top with 0x0100", grid({}, true), 6, key::kDown,
       to(4)},
      {"Right: the same row of the next column", grid({}, false), 2, key::kRight, to(5)},
      {"Right from the last column goes round", grid({}, false), 5, key::kRight, to(2)},
      {"Left: the same row of the previous column", grid({}, false), 6, key::kLeft, to(3)},
      {"Left from the first column goes round", grid({}, false), 3, key::kLeft, to(6)},
      {"Tab: the next cell, over the column's end", grid({}, false), 3, key::kTab, to(4)},
      {"Tab off the last cell completes", grid({}, false), 6, key::kTab, kForward},
      {"Tab off the last cell wraps with 0x0100", grid({}, true), 6, key::kTab, to(1)},
      {"Shift-Tab: the previous cell", grid({}, false), 4, key::kShiftTab, to(3)},
      {"Shift-Tab from the second cell: the first", grid({}, false), 2, key::kShiftTab, to(1)},
      {"Shift-Tab off the first cell goes back", grid({}, false), 1, key::kShiftTab, kBack},
      {"Shift-Tab off the first cell wraps with 0x0100", grid({}, true), 1, key::kShiftTab, to(6)},
      {"Home: the first cell", grid({}, false), 5, key::kHome, to(1)},
      {"Home on the first cell stays there", grid({}, false), 1, key::kHome, to(1)},
      {"End: the last cell", grid({}, false), 2, key::kEnd, to(6)},
  };
  expect_point_table(cases);
}

// A search goes on over blank cells in its own direction; when an arrow's search returns to its
// start, the key counts as Tab or Shift-Tab instead. Up from 5 with 4 and 6 blank and the flag on
// passes 4, then 6, is back at 5 and goes on as Shift-Tab to 3. Tab has to stop after one round,
// or a grid with one usable cell would hold it for ever.
TEST(PointMoves, BlankCellsAreSteppedOver) {
  const std::vector<PointCase> cases = {
      {"Down over a blank cell", grid({2}, false), 1, key::kDown, to(3)},
      {"Tab over blank cells at a column's ends", grid({3, 4}, false), 2, key::kTab, to(5)},
      {"Up to a blank top cell completes", grid({1}, false), 2, key::kUp, kForward},
      {"Up to a blank top cell wraps on to the bottom with 0x0100", grid({1}, true), 2, key::kUp,
       to(3)},
      {"Down to a blank last cell completes", grid({6}, false), 5, key::kDown, kForward},
      {"Tab to a blank last cell completes", grid({6}, false), 5, key::kTab, kForward},
      {"Tab to a blank last cell wraps to the first with 0x0100", grid({6}, true), 5, key::kTab,
       to(1)},
      {"Shift-Tab to a blank first cell goes back", grid({1}, false), 2, key::kShiftTab, kBack},
      {"Shift-Tab to a blank first cell wraps to the last with 0x0100", grid({1}, true), 2,
       key::kShiftTab, to(6)},
      {"Right over a blank cell comes back and goes on as Tab", grid({4}, false), 1, key::kRight,
       to(2)},
      {"Left over a blank cell comes back and goes on as Shift-Tab", grid({1}, false), 4,
       key::kLeft, to(3)},
      {"Left from the first cell as Shift-Tab goes back", grid({4}, false), 1, key::kLeft, kBack},
      {"Left from the first cell as Shift-Tab wraps with 0x0100", grid({4}, true), 1, key::kLeft,
       to(6)},
      {"Left in a field of one cell comes back and goes on as Shift-Tab: back",
       PointGrid{1, 1, {false}, false}, 1, key::kLeft, kBack},
      {"Up round a column of blanks comes back and goes on as Shift-Tab", grid({4, 6}, true), 5,
       key::kUp, to(3)},
      {"Down round a column of blanks comes back and goes on as Tab", grid({1, 3}, true), 2,
       key::kDown, to(4)},
      {"Tab round a grid of blanks stays", grid({1, 2, 3, 5, 6}, true), 4, key::kTab, to(4)},
      {"Home: the first cell that is not blank", grid({1, 2}, false), 5, key::kHome, to(3)},
      {"End: the last cell that is not blank", grid({5, 6}, false), 1, key::kEnd, to(4)},
  };
  expect_point_table(cases);
}

// Keys that complete a field must do so with the bar on cell 2 and also without a bar, given as
// cell 0 with the six cells blank. The moves differ: without a bar Down and Tab refuse even with
// the flag on, and Home and End answer cell 0.
TEST(PointMoves, KeysThatEndTheFieldAndKeysRefused) {
  // The last three are characters: they complete a point field as Enter does, where a choice field
  // would look for an initial.
  const KeyCode completing[] = {key::kEnter, key::kBackspace, key::kPgUp,     key::kPgDn, key::kIns,
                                key::kDel,   key::kCtrlPgUp,  key::kCtrlPgDn, 'a',        ' ',
                                0xFF};
  for (const KeyCode code : completing) {
    SCOPED_TRACE(code);
    EXPECT_EQ(describe(point_move(grid({}, false), 2, code)), describe(kForward));
    EXPECT_EQ(describe(point_move(grid({1, 2, 3, 4, 5, 6}, false), 0, code)), describe(kForward));
  }
  const std::vector<PointCase> cases = {
      {"Esc goes back", grid({}, false), 2, key::kEsc, kBack},
      {"Ctrl-Home refuses", grid({}, false), 2, key::kCtrlHome, kRefused},
      {"F10 refuses", grid({}, false), 2, key::f(10), kRefused},
      {"Without a bar Esc goes back", grid({1, 2, 3, 4, 5, 6}, true), 0, key::kEsc, kBack},
      {"Without a bar a move refuses", grid({1, 2, 3, 4, 5, 6}, true), 0, key::kDown, kRefused},
      {"Without a bar Tab refuses", grid({1, 2, 3, 4, 5, 6}, true), 0, key::kTab, kRefused},
      {"Without a bar Home stays", grid({1, 2, 3, 4, 5, 6}, true), 0, key::kHome, to(0)},
      {"Without a bar End stays", grid({1, 2, 3, 4, 5, 6}, true), 0, key::kEnd, to(0)},
  };
  expect_point_table(cases);
}

// A variable outside 1 to 6, or on a blank cell, starts the search at cell 1, not at the nearest
// cell: with 1, 2 and 5 blank, a variable of 5 gives 3, not 4 or 6. The result 0 is the state
// without a bar that the test above hands to point_move.
TEST(PointMoves, TheBarStartsOnTheVariablesCellOrTheFirstThatCanHoldIt) {
  struct Case {
    const char* what;
    PointGrid grid;
    int variable;
    int expected;
  };
  const std::vector<Case> cases = {
      {"the variable's cell", grid({}, false), 5, 5},
      {"no cell: the first", grid({}, false), 0, 1},
      {"past the last cell: the first", grid({}, false), 7, 1},
      {"a blank cell: the first that is not", grid({1, 2, 5}, false), 5, 3},
      {"every cell blank: none", grid({1, 2, 3, 4, 5, 6}, false), 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(point_start(c.grid, c.variable), c.expected);
  }
}

}  // namespace
}  // namespace forms
