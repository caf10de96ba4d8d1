// Run-length texts, repeat-group cells, element sizes and window placement.
#include "forms/screen_geometry.hpp"

#include <algorithm>

#include "platform/machine.hpp"

namespace forms {

// Works out the sizes and positions of screen parts from the element tables, without touching the
// display. Texts are expanded first where their flag asks for it, because a label's width is that
// of the expanded text. Group functions take the pointer from group_of, where null means a single
// cell with no offset. place_window works apart from these, on plain numbers.
std::string element_text(const Element& element) {
  if (!(element.flags & flag::kRunLength)) return std::string(element.text);
  std::string expanded;
  const std::string_view text = element.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kRun) {
      expanded += text[i];
      continue;
    }
    if (i + 2 >= text.size()) break;
    // The cast keeps counts above 127 positive where char is signed; a count of 0 adds nothing.
    expanded.append(static_cast<unsigned char>(text[i + 2]), text[i + 1]);
    i += 2;
  }
  return expanded;
}

bool run_length_complete(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kRun) continue;
    if (i + 2 >= text.size()) return false;
    // Steps over the character and the count, so a 0xFF in either place is not taken for a new
    // run.
    i += 2;
  }
  return true;
}

const Element* group_of(std::span<const Element> elements, const Element& element) {
  if (element.group < 0 || static_cast<std::size_t>(element.group) >= elements.size())
    return nullptr;
  const Element& group = elements[static_cast<std::size_t>(element.group)];
  return group.kind == Kind::REPEAT_GROUP ? &group : nullptr;
}

int cell_count(const Element* group) {
  return group ? group->down * group->across : 1;
}

Position cell_offset(const Element* group, int cell) {
  // A group with 0 down would divide by zero below. With 3 down and steps of 1 and 20, cell 5
  // gives row 4 % 3 = 1 and column 4 / 3 = 1, so the offset is {1, 20}.
  if (!group || group->down == 0) return {0, 0};
  return {group->row_step * ((cell - 1) % group->down),
          group->column_step * ((cell - 1) / group->down)};
}

int element_rows(const Element& element) {
  switch (element.kind) {
    case Kind::REPEAT_GROUP:
      return 0;
    case Kind::AREA:
    case Kind::POINT_FIELD:
      return element.rows;
    default:
      return 1;
  }
}

int element_width(const Element& element) {
  switch (element.kind) {
    case Kind::AREA:
    case Kind::POINT_FIELD:
      return element.columns;
    case Kind::LABEL:
    case Kind::CHOICE_ITEM:
    case Kind::PAUSE_FIELD:
      return static_cast<int>(element_text(element).size());
    case Kind::SCREEN_STRING:
      return element.width;
    case Kind::PICTURE_FIELD:
    case Kind::ENTRY_FIELD:
    case Kind::CHOICE_FIELD:
      return element.picture.width;
    case Kind::REPEAT_GROUP:
      return 0;
  }
  return 0;
}

Window place_window(int row, int column, int rows, int columns) {
  using platform::kColumns;
  using platform::kRows;
  column = std::clamp(column, 1, kColumns);
  Window window{row, column, rows, columns};
  // A window of 8 rows declared at row 20 moves to 11 and covers 11 to 18, leaving row 19 free.
  // One of 20 rows at row 10 has no room above and is centred at 3.
  if (row - 1 + rows > kRows)
    window.top = rows <= row - 2 ? row - 1 - rows : (kRows - rows) / 2 + 1;
  // Here the window ends on the declared column itself: 20 columns at column 70 start at 51.
  if (column - 1 + columns > kColumns)
    window.left = columns > column ? (kColumns - columns) / 2 + 1 : column - columns + 1;
  return window;
}

}  // namespace forms
