// The movement rules of the choice and point fields.
#include "forms/field_moves.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace forms {
namespace {

using Move = FieldMove::Kind;

// Works out what a key does in a choice or point field from the geometry, position and key passed
// in, and keeps no state between calls. choice_move measures display distances with nearest or
// matches first characters with by_initial. point_move first sorts out the keys that end the
// field, then turns the movement keys into a Step that search repeats through step_from until a
// cell can hold the bar. Items count from 0 with -1 for none found, cells from 1 with 0 for none,
// so the two numberings must not be mixed.
constexpr FieldMove to(int where) {
  return {Move::kTo, where};
}
constexpr FieldMove kForward{Move::kForward};
constexpr FieldMove kBack{Move::kBack};
constexpr FieldMove kRefused{Move::kRefused};

// The nearest item in a direction on the display: along it first, then across it; none (-1)
// when no item lies that way.
int nearest(std::span<const ChoiceItem> items, int shown, int row_step, int column_step) {
  const Position from = items[static_cast<std::size_t>(shown)].at;
  int best = -1;
  long best_distance = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Position to = items[i].at;
    const int along =
        row_step != 0 ? (to.row - from.row) * row_step : (to.column - from.column) * column_step;
    const int across =
        row_step != 0 ? std::abs(to.column - from.column) : std::abs(to.row - from.row);
    // Skips the shown item itself, whose distance along is 0, together with whatever lies level
    // with it or behind it.
    if (along <= 0) continue;
    // The factor 1000 lets the distance along decide and the distance across only break ties, as
    // long as across stays below 1000. Going down from row 5, column 10, an item at row 6, column
    // 40 scores 1030 and beats one at row 7, column 10 with 2000.
    const long distance = static_cast<long>(along) * 1000 + across;
    if (best < 0 || distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
    }
  }
  return best;
}

// The next item round from the one after the shown whose initial is the character's.
FieldMove by_initial(std::span<const ChoiceItem> items, int shown, KeyCode key,
                     const std::array<unsigned char, 256>& upper_case) {
  const int count = static_cast<int>(items.size());
  // The table has 256 entries, so choice_move tests is_character before calling; the value found
  // is not negative, so an item with initial -1 cannot match.
  const int wanted = upper_case[key];
  // The last step comes back to the shown item, so a character that fits only that one stays there
  // instead of being refused. With 3 items and shown 2 the order tried is 0, 1, 2.
  for (int step = 1; step <= count; ++step) {
    const int i = (shown + step) % count;
    if (items[static_cast<std::size_t>(i)].initial == wanted) return to(i);
  }
  return kRefused;
}

}  // namespace

FieldMove choice_move(std::span<const ChoiceItem> items, bool wrap, int shown, KeyCode key,
                      const std::array<unsigned char, 256>& upper_case) {
  const int count = static_cast<int>(items.size());
  auto or_else = [](int found, FieldMove otherwise) { return found < 0 ? otherwise : to(found); };
  switch (key) {
    case key::kEnter:
      return {Move::kChoose, shown};
    case key::kEsc:
      return kBack;
    case key::kTab:
      if (shown + 1 < count) return to(shown + 1);
      return wrap ? to(0) : kForward;
    case key::kDown:
      return or_else(nearest(items, shown, 1, 0), wrap ? to(0) : kForward);
    case key::kShiftTab:
      return shown == 0 ? kBack : to(shown - 1);
    case key::kUp:
      return or_else(nearest(items, shown, -1, 0), kBack);
    case key::kLeft:
      return or_else(nearest(items, shown, 0, -1), kRefused);
    case key::kRight:
      return or_else(nearest(items, shown, 0, 1), kRefused);
    case key::kHome:
      return to(0);
    case key::kEnd:
      return to(count - 1);
    default:
      return key::is_character(key) ? by_initial(items, shown, key, upper_case) : kRefused;
  }
}

namespace {

enum class Step : std::uint8_t { kUp, kDown, kLeft, kRight, kNext, kPrevious };

// The cell one step reaches, 0 off the edge.
int step_from(const PointGrid& grid, int cell, Step step) {
  const int count = grid.count();
  // Row and column count from 0 here: with down 3, cell 5 is row 1, column 1. A down of 0 would
  // divide by zero.
  const int row = (cell - 1) % grid.down;
  const int column = (cell - 1) / grid.down;
  switch (step) {
    case Step::kUp:
      if (row > 0) return cell - 1;
      // With wrap the top row leads to the foot of its column: with down 3, cell 4 gives 6. In a
      // short last column that can exceed count, which search cuts back.
      return grid.wrap ? cell + grid.down - 1 : 0;
    case Step::kDown:
      if (row < grid.down - 1 && cell < count) return cell + 1;
      return grid.wrap ? cell - row : 0;
    case Step::kLeft:
      // Left and Right go round whatever the wrap flag says and do not give 0. With down 3 and
      // across 2, Left from 2 gives 5 and Right from 5 gives 2.
      return column > 0 ? cell - grid.down : cell + (grid.across - 1) * grid.down;
    case Step::kRight:
      return column < grid.across - 1 ? cell + grid.down : cell - column * grid.down;
    case Step::kNext:
      return cell < count ? cell + 1 : grid.wrap ? 1 : 0;
    case Step::kPrevious:
      return cell > 1 ? cell - 1 : grid.wrap ? count : 0;
  }
  return 0;
}

bool blank(const PointGrid& grid, int cell) {
  return grid.blank[static_cast<std::size_t>(cell - 1)];
}

// The first cell from `cell` on in steps of `direction` that can hold the bar, 0 when none.
int first_from(const PointGrid& grid, int cell, int direction) {
  for (; cell >= 1 && cell <= grid.count(); cell += direction)
    if (!blank(grid, cell)) return cell;
  return 0;
}

// A step repeated over blank cells; off the edge the field completes, or (Shift-Tab) goes back.
FieldMove search(const PointGrid& grid, int start, Step step) {
  const int count = grid.count();
  int cell = start;
  // The limit is needed because cutting back to count can lead into a ring that misses start. With
  // down 3, across 2 and 5 cells, Left from 3 reaches 5, then 2, then 5 again while both are
  // blank.
  for (int tries = 0; tries <= 2 * count + 2; ++tries) {
    const int next = std::min(step_from(grid, cell, step), count);
    if (next == 0) return step == Step::kPrevious ? kBack : kForward;
    if (next == start) {
      if (step == Step::kNext || step == Step::kPrevious) return to(start);
      // Up and Left continue as kPrevious, Down and Right as kNext, starting over from start. With
      // down 3, across 2 and cell 5 blank, Right from 2 passes 5, returns to 2, then kNext tries
      // 3.
      step = step == Step::kUp || step == Step::kLeft ? Step::kPrevious : Step::kNext;
      cell = start;
      continue;
    }
    if (!blank(grid, next)) return to(next);
    cell = next;
  }
  return to(start);
}

std::optional<Step> step_of(KeyCode key) {
  switch (key) {
    case key::kUp:
      return Step::kUp;
    case key::kDown:
      return Step::kDown;
    case key::kLeft:
      return Step::kLeft;
    case key::kRight:
      return Step::kRight;
    case key::kTab:
      return Step::kNext;
    case key::kShiftTab:
      return Step::kPrevious;
    default:
      return std::nullopt;
  }
}

bool completes_point(KeyCode key) {
  switch (key) {
    case key::kEnter:
    case key::kBackspace:
    case key::kPgUp:
    case key::kPgDn:
    case key::kIns:
    case key::kDel:
    case key::kCtrlPgUp:
    case key::kCtrlPgDn:
      return true;
    default:
      return key::is_character(key);
  }
}

}  // namespace

int point_start(const PointGrid& grid, int cell) {
  // The range tests must come before blank, which indexes the vector with cell - 1 unchecked.
  if (cell < 1 || cell > grid.count() || blank(grid, cell)) return first_from(grid, 1, 1);
  return cell;
}

FieldMove point_move(const PointGrid& grid, int cell, KeyCode key) {
  if (key == key::kEsc) return kBack;
  if (completes_point(key)) return kForward;
  if (key == key::kHome) return to(cell == 0 ? 0 : first_from(grid, 1, 1));
  if (key == key::kEnd) return to(cell == 0 ? 0 : first_from(grid, grid.count(), -1));
  const std::optional<Step> step = step_of(key);
  // Cell 0 must not reach search, since step_from's arithmetic assumes cells from 1.
  if (!step || cell == 0) return kRefused;
  return search(grid, cell, *step);
}

}  // namespace forms
