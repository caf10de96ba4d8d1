// The movement rules of the choice and point fields as pure functions: the field's geometry
// (where its items or cells stand, which cells are blank, the wrap flag 0x0100), where it stands
// and the key in; the item or cell it goes to, or how the field ends, out. The key loops of
// field_entry.cpp only ask them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "forms/keys.hpp"
#include "forms/screen_geometry.hpp"

namespace forms {

// What a key does in a choice or point field.
struct FieldMove {
  enum class Kind : std::uint8_t {
    kTo,       // the field goes on, showing item (from 0) or holding the bar on cell (from 1) `to`
    kChoose,   // choice field, Enter: the shown item goes into the variable, the field completes
    kForward,  // the field completes forwards (the choice field's variable stays as it was; the
               // point field stores the bar's cell)
    kBack,     // back to the previous field, the variable as it was
    kRefused,  // the error beep; the field stays as it is
  };
  Kind kind = Kind::kRefused;
  int to = 0;
  bool operator==(const FieldMove&) const = default;
};

// A choice item: where it stands on the display, and the upper-case form of its text's first
// character (-1 for an empty text).
struct ChoiceItem {
  Position at;
  int initial = -1;
};

// The key in a choice field showing items[shown]. Tab and Shift-Tab go to the next and previous
// item, Home and End to the first and last, the arrows to the nearest item in their direction on
// the display (along it first, then across it; the first in table order on a tie). Tab or Down
// with no item after completes the field, or with wrap goes to the first item; Up or Shift-Tab
// with no item before goes back (wrap or not); Left and Right with none refuse. A character goes
// to the next item, round from the one after the shown, whose initial is the character's
// upper-case form (upper_case, the national table), and refuses when there is none.
FieldMove choice_move(std::span<const ChoiceItem> items, bool wrap, int shown, KeyCode key,
                      const std::array<unsigned char, 256>& upper_case);

// A point field's cells: `down` cells run down each of `across` columns, numbered from 1 down
// the first column, then down the next; blank[cell - 1] when the cell's area shows only blanks,
// so that it cannot hold the bar.
struct PointGrid {
  int down = 1;
  int across = 1;
  std::vector<bool> blank;
  bool wrap = false;
  int count() const { return static_cast<int>(blank.size()); }
};

// The cell the bar starts on: the variable's cell when it is one that can hold the bar, else the
// first that can; 0 when every cell is blank.
int point_start(const PointGrid& grid, int cell);

// The key in a point field whose bar stands on the cell (0: every cell blank, no bar). Up and
// Down move along the column, Left and Right to the same row of the previous or next column
// (always round from the last column to the first and back), Tab and Shift-Tab to the next and
// previous cell, Home and End to the first and last that can hold the bar. A move that lands on
// a blank cell is repeated in the same direction; when Up or Left comes back to where it began,
// the search goes on backwards cell by cell as Shift-Tab does (Down and Right: forwards, as Tab).
// Off the edge of a column or past the last cell, wrap goes round and otherwise the field
// completes; Shift-Tab before the first cell goes round with wrap and otherwise back. Enter,
// Backspace, PgUp, PgDn, Ins, Del, Ctrl-PgUp, Ctrl-PgDn and characters complete the field; Esc
// goes back; without a bar the moves refuse; every other key refuses.
FieldMove point_move(const PointGrid& grid, int cell, KeyCode key);

}  // namespace forms
