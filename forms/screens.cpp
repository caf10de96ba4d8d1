// Screens and windows: opening a screen over the display (areas, texts, fields, colours),
// closing it to put back what it covered, assignments to its display elements, and direct output.
#include <algorithm>
#include <cassert>
#include <new>

#include "forms/colours.hpp"
#include "forms/form_state.hpp"

namespace forms {
namespace {

using platform::Cell;
using platform::kColumns;
using platform::kRows;

// Keeps the open screens as a stack and draws them straight into the display's cells. open_screen
// places the window, saves the cells it will cover, draws the elements in three passes and pushes
// an OpenScreen with the bound variables, the resolved colours and the saved cells. While the
// screen is open, write_element and display_field draw later values through show_element.
// close_screen puts the saved cells, colour and border back and pops the record; it acts only on
// the current screen, so nested screens have to be closed in reverse order. colour_in_force,
// last_row and last_column carry over from one screen to the next.
constexpr Window kWholeDisplay{};

// The kinds whose element indexes open_screen collects in open.fields, in the order of the
// screen's elements.
bool is_field(Kind kind) {
  return kind == Kind::ENTRY_FIELD || kind == Kind::CHOICE_FIELD || kind == Kind::PAUSE_FIELD ||
         kind == Kind::POINT_FIELD;
}

// PAUSE_FIELD and POINT_FIELD are left out: the second pass gives them colours, but opening draws
// nothing for them.
bool drawn_in_third_pass(Kind kind) {
  return kind == Kind::LABEL || kind == Kind::CHOICE_ITEM || kind == Kind::SCREEN_STRING ||
         kind == Kind::PICTURE_FIELD || kind == Kind::ENTRY_FIELD || kind == Kind::CHOICE_FIELD;
}

// Row by row from the area's own corner. In an area with top 3, left 1 and 80 columns, row 4,
// column 5 is 1 * 80 + 4 = 84. The position must lie inside the area.
std::size_t cell_index(int row, int column, const Window& area) {
  return static_cast<std::size_t>((row - area.top) * area.columns + (column - area.left));
}

}  // namespace

FormService::State::State(platform::Machine& machine_in, const NationalSettings& settings_in,
                          const FormOptions& options_in)
    : machine(machine_in),
      display(machine_in.display),
      settings(settings_in),
      options(options_in) {}

void FormService::State::put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  // Cells off the display are dropped here, so callers may draw elements that lie partly outside
  // it.
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  display.at(row, column) = {ch == 0 ? std::uint8_t{' '} : ch,
                             display.monochrome() ? monochrome(attr) : attr};
}

void FormService::State::put_text(int row, int column, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
}

// Writes each character back with the new attribute through put, so the monochrome mapping applies
// here too. The row is checked first because display.at is read before put can reject the
// position.
void FormService::State::put_colour(int row, int column, int width, std::uint8_t attr) {
  if (row < 1 || row > kRows) return;
  for (int c = std::max(column, 1); c < column + width && c <= kColumns; ++c)
    put(row, c, display.at(row, c).ch, attr);
}

std::vector<Cell> FormService::State::save_cells(const Window& area) const {
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(area.rows * area.columns));
  // Positions off the display still add a blank Cell, so the vector always holds rows * columns
  // entries and cell_index finds the right one on restoring.
  for (int row = area.top; row < area.top + area.rows; ++row)
    for (int column = area.left; column < area.left + area.columns; ++column)
      cells.push_back(row >= 1 && row <= kRows && column >= 1 && column <= kColumns
                          ? display.at(row, column)
                          : Cell{});
  return cells;
}

// The loops are clamped to the display but the index counts from the unclamped corner, matching
// save_cells. Cells are stored directly, not through put, because their attributes were already
// mapped when first drawn.
void FormService::State::restore_cells(const Window& area, const std::vector<Cell>& cells) {
  for (int row = std::max(area.top, 1); row < area.top + area.rows && row <= kRows; ++row)
    for (int column = std::max(area.left, 1);
         column < area.left + area.columns && column <= kColumns; ++column)
      display.at(row, column) = cells[cell_index(row, column, area)];
}

std::uint8_t FormService::State::with_override(std::uint8_t colour) const {
  return colour_override.value_or(colour);
}

Position FormService::State::element_position(const OpenScreen& open, const Element& element,
                                              int cell) const {
  const Position offset = cell_offset(group_of(open.screen->elements, element), cell);
  // Window and element positions both count from 1, hence the - 1: row 22 in a window whose top is
  // 3 falls on display row 24.
  return {open.window.top + element.row - 1 + offset.row,
          open.window.left + element.column - 1 + offset.column};
}

// Empty when the element is in no group or its group has no index variable. The number comes back
// as the variable holds it; write_element compares it with the cell count before drawing.
std::optional<int> FormService::State::index_cell(const OpenScreen& open,
                                                  const Element& element) const {
  const Element* group = group_of(open.screen->elements, element);
  if (!group || group->variable == kNoVariable) return std::nullopt;
  assert(group->variable < open.variables.size() && "the group's index variable is not bound");
  return open.variables[group->variable].number();
}

// An entry field with a text picture is never wider than its text variable: a picture of 30 over a
// variable of 20 characters gives 20. Other elements keep the width of their definition.
int FormService::State::field_width(const OpenScreen& open, const Element& element) const {
  const int width = element_width(element);
  if (element.kind != Kind::ENTRY_FIELD || element.picture.kind != PictureKind::kText ||
      element.variable >= open.variables.size())
    return width;
  const Variable& variable = open.variables[element.variable];
  if (variable.type() != Variable::Type::kText) return width;
  return std::min(width, static_cast<int>(variable.text().size()));
}

std::string FormService::State::shown_value(const OpenScreen& open, int index) const {
  const Element& element = open.screen->elements[static_cast<std::size_t>(index)];
  const int width = field_width(open, element);
  if (element.variable == kNoVariable) return std::string(static_cast<std::size_t>(width), ' ');
  assert(element.variable < open.variables.size() && "the element's variable is not bound");
  const Variable& variable = open.variables[element.variable];
  const std::string text = variable.type() == Variable::Type::kText
                               ? std::string(variable.text().data(), variable.text().size())
                               : to_text(variable.number());
  // The choices are the CHOICE_ITEMs directly after the field, up to the first element of another
  // kind. Each is cut or padded to the variable's length before comparing: a 3-character variable
  // holding "Mon" matches the item "Monday", which is then shown at the field's full width.
  // Without a match the field is blank.
  if (element.kind == Kind::CHOICE_FIELD) {
    for (std::size_t i = static_cast<std::size_t>(index) + 1;
         i < open.screen->elements.size() && open.screen->elements[i].kind == Kind::CHOICE_ITEM;
         ++i) {
      const std::string item = element_text(open.screen->elements[i]);
      if (compare(fixed(item, text.size()), text) == 0) return fixed(item, width);
    }
    return std::string(static_cast<std::size_t>(width), ' ');
  }
  if (element.kind == Kind::SCREEN_STRING) return fixed(text, static_cast<std::size_t>(width));
  if (element.picture.kind == PictureKind::kText)
    return fixed(FORMAT(text, element.picture), static_cast<std::size_t>(width));
  return FORMAT(variable.number(), element.picture, settings);
}

void FormService::State::show_element(const OpenScreen& open, int index, std::string_view text,
                                      int cell) {
  const Element& element = open.screen->elements[static_cast<std::size_t>(index)];
  const Position at = element_position(open, element, cell);
  put_text(at.row, at.column, text, open.colours[static_cast<std::size_t>(index)]);
  // The start of the element shown last places the next screen that has no position of its own.
  // The drawing inside open_screen does not pass through here and leaves it unchanged.
  last_row = at.row;
  last_column = at.column;
}

void FormService::State::display_field(const OpenScreen& open, int index) {
  const Element& element = open.screen->elements[static_cast<std::size_t>(index)];
  if (element.kind != Kind::ENTRY_FIELD && element.kind != Kind::CHOICE_FIELD) return;
  show_element(open, index, shown_value(open, index), index_cell(open, element).value_or(1));
}

// Does nothing unless this very Screen object is the current one; the comparison is by address, so
// an equal copy does not count.
void FormService::State::write_element(const Screen& screen, int index, std::string_view text) {
  OpenScreen* open = current();
  if (!open || open->screen != &screen) return;
  const Element& element = screen.elements[static_cast<std::size_t>(index)];
  assert((element.kind == Kind::SCREEN_STRING || element.kind == Kind::PICTURE_FIELD) &&
         "only SCREEN_STRINGs and PICTURE_FIELDs are assigned");
  const int cells = cell_count(group_of(screen.elements, element));
  // In an indexed group only the cell named by the index variable is written, and an index outside
  // 1 to cells draws nothing. Without an index variable the text goes into every cell.
  if (const std::optional<int> cell = index_cell(*open, element)) {
    if (*cell >= 1 && *cell <= cells) show_element(*open, index, text, *cell);
    return;
  }
  for (int cell = 1; cell <= cells; ++cell)
    show_element(*open, index, text, cell);
}

void FormService::State::open_screen(const Screen& screen, std::span<const Variable> variables) {
  const bool whole = screen.rows == 0;
  Window window = kWholeDisplay;
  if (!whole) {
    const int rows = screen.rows;
    const int columns = screen.columns == 0 ? kColumns : screen.columns;
    // A missing top means the row below the last element shown, a missing left its column: after
    // row 10, column 5 the window is asked for at row 11, column 5.
    window = place_window(screen.top == kNoPosition ? last_row + 1 : screen.top,
                          screen.left == kNoPosition ? last_column : screen.left, rows, columns);
  }
  // Areas may need what was on the display before the window was cleared, so either flag calls for
  // a copy of the whole display, apart from the window's own saved cells.
  const bool keep_copy = screen.flags & (flag::kKeepBeneath | flag::kKeepDisplay);
  const std::size_t saved_cells =
      whole ? 0 : static_cast<std::size_t>(window.rows * window.columns);
  // A window of 23 by 80 needs 1840 cells, plus a whole display when the copy is kept. This check
  // and the allocations below come before any change to the display or to colour_in_force.
  const std::size_t needed =
      (saved_cells + (keep_copy ? std::size_t{kRows * kColumns} : 0)) * sizeof(Cell);
  if (machine.memory.free_bytes() < needed) program_error("INSUFFICIENT MEMORY");

  OpenScreen open;
  std::vector<Cell> copy;
  try {
    if (keep_copy) copy = save_cells(kWholeDisplay);
    if (!whole) open.saved = save_cells(window);
    open.variables.assign(variables.begin(), variables.end());
    open.colours.resize(screen.elements.size());
    open.selected.resize(screen.elements.size());
  } catch (const std::bad_alloc&) {
    program_error("INSUFFICIENT MEMORY");
  }
  // Only the address is kept, so the Screen must outlive its time on the stack. The variables were
  // copied into the record above, so the caller's span need not last.
  open.screen = &screen;
  open.window = window;
  open.whole_display = whole;
  open.colour_before = colour_in_force;
  open.border_before = display.border();

  // The window colour, the border, and the window cleared.
  const std::uint8_t base = (screen.flags & flag::kColourBeneath) ? colour_in_force : screen.colour;
  open.colour = with_override(with_flags(base, screen.flags));
  if (screen.border != kNoBorder && !border_fixed)
    display.set_border(static_cast<std::uint8_t>(screen.border & 0x0F));
  // A screen opened later with kColourBeneath takes its base colour from here; close_screen puts
  // the earlier value back.
  colour_in_force = open.colour;
  if (!(screen.flags & flag::kKeepBeneath))
    for (int row = window.top; row < window.top + window.rows; ++row)
      for (int column = window.left; column < window.left + window.columns; ++column)
        put(row, column, ' ', open.colour);

  const auto elements = screen.elements;
  // The inherited colour is read from the display at the moment of the call, at the element's
  // first cell, clamped because that cell may lie outside. The result therefore depends on what
  // has been drawn so far.
  auto colour_of = [&](const Element& element) {
    std::uint8_t colour = element.colour;
    if (element.flags & flag::kColourBeneath) {
      const Position at = element_position(open, element, 1);
      colour = display.at(std::clamp(at.row, 1, kRows), std::clamp(at.column, 1, kColumns)).attr;
    }
    return with_override(with_flags(colour, element.flags));
  };
  // With a copy, areas see the display as it was before this screen; without one, they see it as
  // it is now, cleared window and earlier areas included.
  auto from_copy = [&](int row, int column) {
    return copy.empty() ? display.at(row, column) : copy[cell_index(row, column, kWholeDisplay)];
  };

  // First pass: the areas, and the fields collected.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    if (is_field(element.kind)) open.fields.push_back(static_cast<int>(i));
    if (element.kind != Kind::AREA) continue;
    const bool keep = element.flags & flag::kKeepBeneath;
    // With both flags the area brings back characters and colours exactly as they were beneath;
    // with kKeepBeneath alone the characters stay but take the area's colour.
    const bool untouched = keep && (element.flags & flag::kColourBeneath);
    const std::uint8_t colour = colour_of(element);
    open.colours[i] = colour;
    for (int cell = 1; cell <= cell_count(group_of(elements, element)); ++cell) {
      const Position at = element_position(open, element, cell);
      for (int row = std::max(at.row, 1); row < at.row + element.rows && row <= kRows; ++row)
        for (int column = std::max(at.column, 1);
             column < at.column + element.columns && column <= kColumns; ++column) {
          const Cell beneath = from_copy(row, column);
          if (untouched)
            display.at(row, column) = beneath;
          else
            put(row, column, keep ? beneath.ch : std::uint8_t{' '}, colour);
        }
    }
  }

  // Second pass: the colours of everything else, and the selected colours of fields and items.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // Runs after all areas are drawn, so an element over an area inherits that area's colour, and
    // before any text is drawn, so no text affects the colour another element inherits.
    const Element& element = elements[i];
    if (element.kind == Kind::AREA || element.kind == Kind::REPEAT_GROUP) continue;
    open.colours[i] = colour_of(element);
    open.selected[i] = colour_override
                           ? swapped(*colour_override)
                           : selected_colour(open.colours[i], element.selected, element.flags);
  }

  // Third pass: texts and values, or only their colours.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    if (!drawn_in_third_pass(element.kind)) continue;
    // Without kShow the characters already there stay and only their colour changes, over the
    // width the value would take. A string without the flag thus shows no text until it is
    // assigned.
    const bool show = element.flags & flag::kShow;
    const bool fixed_text = element.kind == Kind::LABEL || element.kind == Kind::CHOICE_ITEM;
    const std::string text = !show        ? std::string()
                             : fixed_text ? element_text(element)
                                          : shown_value(open, static_cast<int>(i));
    const int width = fixed_text ? element_width(element) : field_width(open, element);
    for (int cell = 1; cell <= cell_count(group_of(elements, element)); ++cell) {
      const Position at = element_position(open, element, cell);
      if (show)
        put_text(at.row, at.column, text, open.colours[i]);
      else
        put_colour(at.row, at.column, width, open.colours[i]);
    }
  }

  last_key = 0;
  stack.push_back(std::move(open));
}

void FormService::State::close_screen(const Screen& screen) {
  OpenScreen* open = current();
  if (!open || open->screen != &screen) return;
  // A whole-display screen saved no cells, so there is nothing to restore for it.
  if (!open->whole_display) restore_cells(open->window, open->saved);
  colour_in_force = open->colour_before;
  if (!border_fixed) display.set_border(open->border_before);
  // Copied before the pop, which destroys the record that open points to.
  const bool whole = open->whole_display;
  stack.pop_back();
  display.set_cursor(1, 1, platform::CursorShape::kHidden);
  // When the last screen goes and it had the whole display, the display is blanked in the colour
  // restored above. If other screens remain open, its picture stays.
  if (stack.empty() && whole)
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        put(row, column, ' ', colour_in_force);
}

}  // namespace forms
