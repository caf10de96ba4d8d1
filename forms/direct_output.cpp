// Direct output of the screen stack (SET_COLOURS, BLANK_AREA, SHOW_AT, SCROLL_AREA), which works
// in display coordinates whatever screen is open.
#include <algorithm>

#include "forms/colours.hpp"
#include "forms/screen_stack.hpp"

namespace forms {
namespace {

using platform::kColumns;
using platform::kRows;

// A rectangle given by optional start and size, clamped to the display; a missing or
// non-positive size reaches to the display's edge.
Window clamped_area(std::optional<int> row, std::optional<int> column, std::optional<int> rows,
                    std::optional<int> columns) {
  Window area;
  area.top = std::clamp(row.value_or(1), 1, kRows);
  area.left = std::clamp(column.value_or(1), 1, kColumns);
  const int room_down = kRows - area.top + 1;
  const int room_across = kColumns - area.left + 1;
  area.rows = rows.value_or(0) > 0 ? std::min(*rows, room_down) : room_down;
  area.columns = columns.value_or(0) > 0 ? std::min(*columns, room_across) : room_across;
  return area;
}

}  // namespace

void ScreenStack::set_colours(std::optional<int> foreground, std::optional<int> background,
                              std::optional<int> border) {
  if (!foreground && !background && !border) {
    colour_override_.reset();
    border_fixed_ = false;
    return;
  }
  if (foreground || background)
    colour_override_ = override_attribute(foreground.value_or(7), background.value_or(0));
  if (border) {
    display_.set_border(static_cast<std::uint8_t>(((*border % 16) + 16) % 16));
    border_fixed_ = true;
  }
}

void ScreenStack::blank_area(std::optional<int> row, std::optional<int> column,
                             std::optional<int> rows, std::optional<int> columns) {
  const Window area = clamped_area(row, column, rows, columns);
  for (int r = area.top; r < area.top + area.rows; ++r)
    for (int c = area.left; c < area.left + area.columns; ++c)
      put(r, c, ' ', with_override(display_.at(r, c).attr));
}

void ScreenStack::show_at(int row, int column, std::string_view value) {
  row = std::clamp(row, 1, kRows);
  column = std::clamp(column, 1, kColumns);
  for (std::size_t i = 0; i < value.size() && column + static_cast<int>(i) <= kColumns; ++i) {
    const int c = column + static_cast<int>(i);
    put(row, c, static_cast<std::uint8_t>(value[i]), with_override(display_.at(row, c).attr));
  }
  mark({row, column});
}

void ScreenStack::show_at(int row, int column, std::int32_t value, Picture picture) {
  show_at(row, column, FORMAT(value, picture, settings_));
}

void ScreenStack::scroll_area(int row, int column, int rows, int columns, int count) {
  const Window area = clamped_area(row, column, rows, columns);
  if (count == 0 || count < -kRows || count > kRows) count = 1;
  auto line = [&](int r) { return r - area.top; };
  // Up: each line takes the characters of the line count below it; down the other way round.
  for (int i = 0; i < area.rows; ++i) {
    const int r = count > 0 ? area.top + i : area.top + area.rows - 1 - i;
    const int source = r + count;
    const bool inside = line(source) >= 0 && line(source) < area.rows;
    for (int c = area.left; c < area.left + area.columns; ++c)
      display_.at(r, c).ch = inside ? display_.at(source, c).ch : std::uint8_t{' '};
  }
}

}  // namespace forms
