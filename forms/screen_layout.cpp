// The layout check of a screen table: the window inside the display where it is declared, every
// element inside the window, no two fields on one cell.
#include <cstdio>
#include <vector>

#include "forms/screen.hpp"
#include "forms/screen_geometry.hpp"
#include "platform/machine.hpp"

namespace forms {
namespace {

bool is_field(Kind kind) {
  return kind == Kind::ENTRY_FIELD || kind == Kind::CHOICE_FIELD || kind == Kind::POINT_FIELD;
}

std::string describe(const Screen& screen, std::size_t index, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%.*s element %zu: %s", static_cast<int>(screen.name.size()),
                screen.name.data(), index + 1, what);
  return text;
}

// A blank on a black background, steady: the cell of rows 1 and 2 (on the Linux console the blink
// bit shows as a bright background).
bool black(std::uint8_t colour) {
  return (colour & 0xF0) == 0;
}

}  // namespace

std::string top_rows_problem(const Screen& screen) {
  using platform::kBlankTopRows;
  const bool whole = screen.rows == 0;
  const int top = whole ? 1 : screen.top;
  if (!whole && top > kBlankTopRows) return {};
  const std::string name(screen.name);
  if (!(screen.flags & flag::kKeepBeneath)) {
    if (screen.flags & flag::kColourBeneath)
      return name + ": cleared over the top rows in the colour of the screen before";
    if (!black(screen.colour) || (screen.flags & (flag::kBlink | flag::kReverse)))
      return name + ": cleared over the top rows in a colour";
  }
  const auto elements = screen.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    if (element.kind == Kind::REPEAT_GROUP) continue;
    // An AREA that keeps the characters and their colours leaves the display untouched.
    const std::uint16_t untouched = flag::kKeepBeneath | flag::kColourBeneath;
    if (element.kind == Kind::AREA && (element.flags & untouched) == untouched) continue;
    const Element* group = group_of(elements, element);
    for (int cell = 1; cell <= cell_count(group); ++cell)
      if (top - 1 + element.row + cell_offset(group, cell).row <= kBlankTopRows)
        return describe(screen, i, "it writes on the top rows");
  }
  return {};
}

std::string layout_problem(const Screen& screen) {
  using platform::kColumns;
  using platform::kRows;
  const bool whole = screen.rows == 0;
  const int rows = whole ? kRows : screen.rows;
  const int columns = whole || screen.columns == 0 ? kColumns : screen.columns;
  if (!whole && (screen.top == kNoPosition || screen.left == kNoPosition ||
                 screen.top - 1 + rows > kRows || screen.left - 1 + columns > kColumns))
    return std::string(screen.name) + ": the window does not fit where it is declared";

  // Which field (element index + 1) holds each cell of the window.
  std::vector<std::size_t> owner(static_cast<std::size_t>(rows * columns), 0);
  const auto elements = screen.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    if (element.kind == Kind::REPEAT_GROUP) continue;
    if (element.group != kNoGroup && !group_of(elements, element))
      return describe(screen, i, "its group is not a REPEAT_GROUP");
    if ((element.flags & flag::kRunLength) && !run_length_complete(element.text))
      return describe(screen, i, "a run-length code is cut short");
    const Element* group = group_of(elements, element);
    const int height = element_rows(element);
    const int width = element_width(element);
    for (int cell = 1; cell <= cell_count(group); ++cell) {
      const Position offset = cell_offset(group, cell);
      const int top = element.row + offset.row;
      const int left = element.column + offset.column;
      if (top < 1 || left < 1 || top - 1 + height > rows || left - 1 + width > columns)
        return describe(screen, i, "it reaches outside the window");
      if (!is_field(element.kind)) continue;
      for (int r = top; r < top + height; ++r)
        for (int c = left; c < left + width; ++c) {
          std::size_t& holder = owner[static_cast<std::size_t>((r - 1) * columns + (c - 1))];
          if (holder != 0 && holder != i + 1)
            return describe(screen, i, "it overlaps another field");
          holder = i + 1;
        }
    }
  }
  return {};
}

}  // namespace forms
