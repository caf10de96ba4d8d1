// Where the parts of a screen go: run-length texts, repeat-group cells, the size of an element
// and the placement of a window. Pure functions over the screen tables, shared by the service
// and by the layout check.
#pragma once

#include <string>
#include <string_view>

#include "forms/screen.hpp"

namespace forms {

struct Position {
  int row = 1;
  int column = 1;
};

// A rectangle of the display, rows and columns from 1.
struct Window {
  int top = 1;
  int left = 1;
  int rows = 25;
  int columns = 80;
};

// The text of a LABEL, CHOICE_ITEM or PAUSE_FIELD, expanded from run-length coding when the
// element's flag says so. A coded run cut short by the end of the text counts for nothing.
std::string element_text(const Element& element);
// Whether a run-length text is complete (every 0xFF followed by a character and a count).
bool run_length_complete(std::string_view text);

// The repeat group an element belongs to, or none (also for a group index that names no group).
const Element* group_of(std::span<const Element> elements, const Element& element);
// Cells of a group (down x across), 1 for an element outside a group.
int cell_count(const Element* group);
// The offset of cell k (from 1): cells run down the first column, then down the next.
Position cell_offset(const Element* group, int cell);

// Rows and columns an element covers at one of its cells (0 rows for a REPEAT_GROUP); the width
// of entry fields is the picture's before any cut to the variable's length.
int element_rows(const Element& element);
int element_width(const Element& element);

// Where a window of the size goes when its top left corner is declared at (row, column): it
// starts there when it fits; otherwise it ends just above the row before, or is centred.
Window place_window(int row, int column, int rows, int columns);

}  // namespace forms
