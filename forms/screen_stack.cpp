// The screen stack: opening a screen over the display (the window, its areas, the colours of its
// elements, their texts and values), closing it to put back what it covered, the fields of the
// current screen, assignments to its display elements, and direct output.
#include "forms/screen_stack.hpp"

#include <algorithm>
#include <cassert>
#include <new>

#include "forms/colours.hpp"

namespace forms {
namespace {

using platform::Cell;
using platform::kColumns;
using platform::kRows;

// save_cells takes the full copy with this window and cell_index reads it back with the same one,
// so both agree on origin and row length.
constexpr Window kWholeDisplay{};
using platform::kInsufficientMemory;

// PAUSE_FIELD counts here and so takes a field number, while the function of the same name in the
// layout check leaves it out of the overlap test.
bool is_field(Kind kind) {
  return kind == Kind::ENTRY_FIELD || kind == Kind::CHOICE_FIELD || kind == Kind::PAUSE_FIELD ||
         kind == Kind::POINT_FIELD;
}

// The elements that show a text or value when the screen opens (or, without flag 0x0020, only
// their colour).
bool drawn_with_text(Kind kind) {
  // AREAs are left out because paint_areas has already painted them when the texts are drawn.
  return kind == Kind::LABEL || kind == Kind::CHOICE_ITEM || kind == Kind::SCREEN_STRING ||
         kind == Kind::PICTURE_FIELD || kind == Kind::ENTRY_FIELD || kind == Kind::CHOICE_FIELD;
}

// Row by row from the area's top left cell, the order in which save_cells stores. In an area at
// row 5, column 10 and 20 columns wide, the cell at row 6, column 12 has index 1 * 20 + 2 = 22.
// The cell must lie inside the area: one above or left of it can give a negative value, which the
// cast turns into a huge index.
std::size_t cell_index(int row, int column, const Window& area) {
  return static_cast<std::size_t>((row - area.top) * area.columns + (column - area.left));
}

bool on_display(int row, int column) {
  return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
}

// The screen's cells that a window keeps while it is open, and the copy of the whole display
// that flags 0x0010 and 0x8000 ask for.
bool keeps_copy(const Screen& screen) {
  // Either flag is enough. The copy lasts only while open runs, where paint_areas reads it.
  return screen.flags & (flag::kKeepBeneath | flag::kKeepDisplay);
}

// Counts saved cells only; the smaller per-element tables are not in the sum, and open catches
// their failed allocation separately.
std::size_t bytes_needed(const Screen& screen, const Window& window) {
  // A whole-display screen saves nothing, since close does not restore cells for it.
  const std::size_t saved =
      screen.rows == 0 ? 0 : static_cast<std::size_t>(window.rows * window.columns);
  const std::size_t copy = keeps_copy(screen) ? std::size_t{kRows * kColumns} : 0;
  return (saved + copy) * sizeof(Cell);
}

// The place in the result plus one is the field number, and the value is the element index. With
// LABEL, ENTRY_FIELD, LABEL, CHOICE_FIELD the result is {1, 3}, so field 2 is the element at index
// 3.
std::vector<int> fields_of(std::span<const Element> elements) {
  std::vector<int> fields;
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (is_field(elements[i].kind)) fields.push_back(static_cast<int>(i));
  return fields;
}

// A rectangle given by optional start and size, clamped to the display; a missing or
// non-positive size reaches to the display's edge.
Window clamped_area(std::optional<int> row, std::optional<int> column, std::optional<int> rows,
                    std::optional<int> columns) {
  // The start is clamped first and the room measured from there, so the result always has at least
  // one cell. A start moved onto the display does not shorten the size: row -2 with 5 rows gives
  // rows 1 to 5.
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

// The reference points into this OpenScreen's own table and must not be kept after the screen is
// closed.
const values::Variable& OpenScreen::variable_of(const Element& field) const {
  assert(field.variable < variables.size() && "the field's variable is not bound");
  return variables[field.variable];
}

// All three are held by reference and must outlive the stack.
ScreenStack::ScreenStack(platform::Display& display, platform::Memory& memory,
                         const values::NationalSettings& settings)
    : display_(display), memory_(memory), settings_(settings) {}

// Character 0 is stored as a blank. On a monochrome display the mapped attribute is what gets
// stored, so a later read of the cell gives that and not the attribute passed in.
void ScreenStack::put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (!on_display(row, column)) return;
  display_.at(row, column) = {ch == 0 ? std::uint8_t{' '} : ch,
                              display_.monochrome() ? monochrome(attr) : attr};
}

// Each character is clipped on its own: text that starts left of the display shows its tail, and
// text past the right edge is cut, not wrapped.
void ScreenStack::put_text(int row, int column, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
}

// Recolours by reading each character and writing it back. Column -1 with width 5 touches columns
// 1 to 3.
void ScreenStack::put_colour(int row, int column, int width, std::uint8_t attr) {
  // put would check the row too, but the character is read from the display before put is called,
  // so the row must be valid already.
  if (row < 1 || row > kRows) return;
  for (int c = std::max(column, 1); c < column + width && c <= kColumns; ++c)
    put(row, c, display_.at(row, c).ch, attr);
}

// The top and left tests come first, so a box one row high gets the two top corners and no bottom
// ones.
void ScreenStack::draw_frame(const Window& box, std::uint8_t frame, std::uint8_t inside) {
  const int bottom = box.top + box.rows - 1;
  const int right = box.left + box.columns - 1;
  for (int row = box.top; row <= bottom; ++row)
    for (int column = box.left; column <= right; ++column) {
      const bool edge_row = row == box.top || row == bottom;
      const bool edge_column = column == box.left || column == right;
      std::uint8_t ch = ' ';
      if (edge_row && edge_column)
        ch = row == box.top ? (column == box.left ? 0xC9 : 0xBB)
                            : (column == box.left ? 0xC8 : 0xBC);
      else if (edge_row)
        ch = 0xCD;
      else if (edge_column)
        ch = 0xBA;
      put(row, column, ch, edge_row || edge_column ? frame : inside);
    }
}

// Cells off the display are stored as default cells instead of being skipped; otherwise the later
// cells would shift and cell_index would no longer find them.
std::vector<Cell> ScreenStack::save_cells(const Window& area) const {
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(area.rows * area.columns));
  for (int row = area.top; row < area.top + area.rows; ++row)
    for (int column = area.left; column < area.left + area.columns; ++column)
      cells.push_back(on_display(row, column) ? display_.at(row, column) : Cell{});
  return cells;
}

// The loops are clipped to the display, but the index is still taken from the unclipped area, so
// this must be the same area that was passed to save_cells. Cells are written directly and not
// through put, because their attributes came from the display and have already been mapped for
// monochrome.
void ScreenStack::restore_cells(const Window& area, const std::vector<Cell>& cells) {
  for (int row = std::max(area.top, 1); row < area.top + area.rows && row <= kRows; ++row)
    for (int column = std::max(area.left, 1);
         column < area.left + area.columns && column <= kColumns; ++column)
      display_.at(row, column) = cells[cell_index(row, column, area)];
}

// The override replaces the whole attribute. Callers apply it after with_flags, so it also
// displaces what the flags did to the colour.
std::uint8_t ScreenStack::with_override(std::uint8_t colour) const {
  return colour_override_.value_or(colour);
}

// Window and element positions both count from 1, hence the - 1. A window at row 5 puts an element
// of row 3 on display row 7, and a group cell offset by 2 rows puts it on row 9.
Position ScreenStack::element_position(const OpenScreen& open, const Element& element,
                                       int cell) const {
  const Position offset = cell_offset(group_of(open.screen->elements, element), cell);
  return {open.window.top + element.row - 1 + offset.row,
          open.window.left + element.column - 1 + offset.column};
}

// The number is returned as it stands, without a check against the group's cell count;
// write_element makes that check itself. A group without an index variable gives none, just as an
// element outside a group does.
std::optional<int> ScreenStack::index_cell(const OpenScreen& open, const Element& element) const {
  const Element* group = group_of(open.screen->elements, element);
  if (!group || group->variable == kNoVariable) return std::nullopt;
  assert(group->variable < open.variables.size() && "the group's index variable is not bound");
  return open.variables[group->variable].number();
}

// A text entry field is never wider than its variable: with an element width of 20, a 12 character
// variable gives 12 and a 30 character one gives 20. Other kinds, numeric pictures and unbound
// variables keep the element's width.
int ScreenStack::field_width(const OpenScreen& open, const Element& element) const {
  const int width = element_width(element);
  if (element.kind != Kind::ENTRY_FIELD || element.picture.kind != values::PictureKind::kText ||
      element.variable >= open.variables.size())
    return width;
  const values::Variable& variable = open.variables[element.variable];
  if (variable.type() != values::Variable::Type::kText) return width;
  return std::min(width, static_cast<int>(variable.text().size()));
}

std::string ScreenStack::shown_value(const OpenScreen& open, int index) const {
  const Element& element = open.element(index);
  const int width = field_width(open, element);
  if (element.variable == kNoVariable) return std::string(static_cast<std::size_t>(width), ' ');
  assert(element.variable < open.variables.size() && "the element's variable is not bound");
  const values::Variable& variable = open.variables[element.variable];
  const std::string text = variable.type() == values::Variable::Type::kText
                               ? std::string(variable.text().data(), variable.text().size())
                               : values::to_text(variable.number());
  // The items are the unbroken run of CHOICE_ITEMs right after the field; an element of another
  // kind ends the list. Each item is brought to the length of the variable's text before
  // comparing, so a three character variable is matched on three characters, but the item is then
  // shown at the field's width. The first match wins, and without one the field shows blanks.
  if (element.kind == Kind::CHOICE_FIELD) {
    for (std::size_t i = static_cast<std::size_t>(index) + 1;
         i < open.screen->elements.size() && open.screen->elements[i].kind == Kind::CHOICE_ITEM;
         ++i) {
      const std::string item = element_text(open.screen->elements[i]);
      if (values::compare(values::fixed(item, text.size()), text) == 0)
        return values::fixed(item, width);
    }
    return std::string(static_cast<std::size_t>(width), ' ');
  }
  // A SCREEN_STRING uses only its width and no picture.
  if (element.kind == Kind::SCREEN_STRING)
    return values::fixed(text, static_cast<std::size_t>(width));
  // The formatted text is fitted again because field_width may be narrower than the picture when
  // the variable is short.
  if (element.picture.kind == values::PictureKind::kText)
    return values::fixed(values::FORMAT(text, element.picture), static_cast<std::size_t>(width));
  // Formats the variable's number, not the text built above, and the length is what the picture
  // gives, since width is not applied here.
  return values::FORMAT(variable.number(), element.picture, settings_);
}

// Uses the colour settled when the screen was opened. The position marked is the first cell of the
// text, so a window without a position lines up with its start.
void ScreenStack::show_element(const OpenScreen& open, int index, std::string_view text, int cell) {
  const Position at = element_position(open, open.element(index), cell);
  put_text(at.row, at.column, text, open.colours[static_cast<std::size_t>(index)]);
  mark(at);
}

// Other kinds of field are passed over without an error, so display_fields can hand over every
// field in its range.
void ScreenStack::display_field(const OpenScreen& open, int index) {
  const Element& element = open.element(index);
  if (element.kind != Kind::ENTRY_FIELD && element.kind != Kind::CHOICE_FIELD) return;
  show_element(open, index, shown_value(open, index), index_cell(open, element).value_or(1));
}

// Screens are told apart by address, so the caller must pass the same Screen object it opened. An
// assignment to a screen that is covered or closed is dropped, not kept for later.
void ScreenStack::write_element(const Screen& screen, int index, std::string_view text) {
  OpenScreen* open = top();
  if (!open || open->screen != &screen) return;
  const Element& element = open->element(index);
  assert((element.kind == Kind::SCREEN_STRING || element.kind == Kind::PICTURE_FIELD) &&
         "only SCREEN_STRINGs and PICTURE_FIELDs are assigned");
  const int cells = cell_count(group_of(screen.elements, element));
  // With an index variable only the named cell is written: in a group of 5 cells, index 3 writes
  // cell 3 and index 6 writes nothing. Without one, the loop below writes the text to every cell.
  if (const std::optional<int> cell = index_cell(*open, element)) {
    if (*cell >= 1 && *cell <= cells) show_element(*open, index, text, *cell);
    return;
  }
  for (int cell = 1; cell <= cells; ++cell)
    show_element(*open, index, text, cell);
}

// The element's picture decides the form, not the type of the value: text given to a numeric
// picture is converted to a number first.
void ScreenStack::assign(const Screen& screen, int element, std::string_view value) {
  assert(element >= 0 && static_cast<std::size_t>(element) < screen.elements.size());
  const Element& e = screen.elements[static_cast<std::size_t>(element)];
  if (e.kind == Kind::SCREEN_STRING)
    write_element(screen, element, values::fixed(value, e.width));
  else if (e.picture.kind == values::PictureKind::kText)
    write_element(screen, element, values::FORMAT(value, e.picture));
  else
    write_element(screen, element, values::FORMAT(values::to_number(value), e.picture, settings_));
}

// The counterpart for numbers: the value becomes text first unless the picture is numeric.
void ScreenStack::assign(const Screen& screen, int element, std::int32_t value) {
  assert(element >= 0 && static_cast<std::size_t>(element) < screen.elements.size());
  const Element& e = screen.elements[static_cast<std::size_t>(element)];
  if (e.kind == Kind::SCREEN_STRING)
    write_element(screen, element, values::fixed(values::to_text(value), e.width));
  else if (e.picture.kind == values::PictureKind::kText)
    write_element(screen, element, values::FORMAT(values::to_text(value), e.picture));
  else
    write_element(screen, element, values::FORMAT(value, e.picture, settings_));
}

// Gives the last completed field, not the current one, and so 0 until a field has been completed.
int ScreenStack::field_number() const {
  return stack_.empty() ? 0 : stack_.back().completed_field;
}

// With 4 fields, 0 selects field 1 and 9 selects field 4. A screen without fields must return
// first, as std::clamp needs an upper bound no lower than 1.
void ScreenStack::select_field(int field) {
  OpenScreen* open = top();
  if (!open || open->fields.empty()) return;
  open->current_field = std::clamp(field, 1, static_cast<int>(open->fields.size()));
}

// Leaves completed_field alone, so field_number gives the same answer after going back.
bool ScreenStack::back_to_previous_field() {
  OpenScreen* open = top();
  if (!open || open->current_field <= 1) return false;
  --open->current_field;
  return true;
}

// The number is recorded before moving on. Of 3 fields, completing 2 makes 2 the completed and 3
// the current field; completing 3 leaves both at 3.
void ScreenStack::complete_field() {
  OpenScreen* open = top();
  if (!open || open->fields.empty()) return;
  open->completed_field = open->current_field;
  open->current_field = std::min(open->current_field + 1, static_cast<int>(open->fields.size()));
}

void ScreenStack::display_fields(std::optional<int> first, std::optional<int> last) {
  OpenScreen* open = top();
  if (!open) return;
  const int count = static_cast<int>(open->fields.size());
  const int from = std::max(first.value_or(1), 1);
  // Only a first number shows that one field, only a last number shows fields 1 to last, and
  // neither shows them all. A range that ends before it starts shows nothing.
  const int to = std::min(last.value_or(first ? *first : count), count);
  for (int field = from; field <= to; ++field)
    display_field(*open, open->fields[static_cast<std::size_t>(field - 1)]);
}

std::string_view ScreenStack::help_topic() const {
  const OpenScreen* open = current();
  if (!open) return {};
  if (!open->fields.empty()) {
    // The index holds because select_field, back_to_previous_field and complete_field keep
    // current_field between 1 and the number of fields.
    const int field = open->fields[static_cast<std::size_t>(open->current_field - 1)];
    if (!open->element(field).help.empty()) return open->element(field).help;
  }
  return open->screen->help;
}

// A window without a declared position goes below the last field or output, at its column.
Window ScreenStack::window_for(const Screen& screen) const {
  // Zero rows marks a screen for the whole display, whatever its other measures say; zero columns
  // alone means full width.
  if (screen.rows == 0) return kWholeDisplay;
  const int columns = screen.columns == 0 ? kColumns : screen.columns;
  return place_window(screen.top == kNoPosition ? last_.row + 1 : screen.top,
                      screen.left == kNoPosition ? last_.column : screen.left, screen.rows,
                      columns);
}

// Saves first, then paints, and pushes the screen last. The memory check and the allocations in
// the try block come before the first change to the display, so either of these failures leaves
// the display and the stack as they were.
std::string ScreenStack::open(const Screen& screen, std::span<const values::Variable> variables) {
  const Window window = window_for(screen);
  if (memory_.free_bytes() < bytes_needed(screen, window)) return std::string(kInsufficientMemory);
  OpenScreen open;
  std::vector<Cell> copy;
  try {
    // Both copies must be taken before paint_window, which may clear the cells they are meant to
    // keep.
    if (keeps_copy(screen)) copy = save_cells(kWholeDisplay);
    if (screen.rows != 0) open.saved = save_cells(window);
    open.variables.assign(variables.begin(), variables.end());
    open.colours.resize(screen.elements.size());
    open.selected.resize(screen.elements.size());
    open.fields = fields_of(screen.elements);
  } catch (const std::bad_alloc&) {
    return std::string(kInsufficientMemory);
  }
  // Only the address is kept, so the Screen must stay alive and in place until it is closed.
  open.screen = &screen;
  open.window = window;
  open.whole_display = screen.rows == 0;
  // Must be read before paint_window, which replaces both the colour in force and the border;
  // close puts these values back.
  open.colour_before = colour_in_force_;
  open.border_before = display_.border();

  // The order matters: areas go over the cleared window, elements that take the colour beneath
  // then read it from the painted areas, and texts are drawn with the colours settled by then.
  paint_window(open, screen);
  paint_areas(open, copy);
  colour_elements(open);
  draw_elements(open);
  stack_.push_back(std::move(open));
  return {};
}

// The window colour (flag 0x0001: the one in force), the border, and the window cleared unless
// flag 0x0010 keeps what is beneath.
void ScreenStack::paint_window(OpenScreen& open, const Screen& screen) {
  // The colour in force is the one left by the screen opened before, so a chain of screens with
  // this flag passes one colour on.
  const std::uint8_t base =
      (screen.flags & flag::kColourBeneath) ? colour_in_force_ : screen.colour;
  open.colour = with_override(with_flags(base, screen.flags));
  // A border fixed by set_colours wins over the screen's own.
  if (screen.border != kNoBorder && !border_fixed_)
    display_.set_border(static_cast<std::uint8_t>(screen.border & 0x0F));
  colour_in_force_ = open.colour;
  // The colour in force and the border have changed even when the cells are kept.
  if (screen.flags & flag::kKeepBeneath) return;
  const Window& window = open.window;
  for (int row = window.top; row < window.top + window.rows; ++row)
    for (int column = window.left; column < window.left + window.columns; ++column)
      put(row, column, ' ', open.colour);
}

// An element's colour: its own, or (flag 0x0001) the one on the display at its first cell,
// with its flags and the override.
std::uint8_t ScreenStack::element_colour(const OpenScreen& open, const Element& element) const {
  // Reads the display as it is at the time of the call, so the result depends on what has been
  // painted so far. The position is clamped because an element's first cell may lie off the
  // display, where nothing can be read.
  std::uint8_t colour = element.colour;
  if (element.flags & flag::kColourBeneath) {
    const Position at = element_position(open, element, 1);
    colour = display_.at(std::clamp(at.row, 1, kRows), std::clamp(at.column, 1, kColumns)).attr;
  }
  return with_override(with_flags(colour, element.flags));
}

// Every cell of every AREA: blanked, its characters kept (0x0010) or left untouched (0x0010
// with 0x0001), beneath meaning the display as it was before the screen when a copy was kept.
void ScreenStack::paint_areas(OpenScreen& open, const std::vector<Cell>& copy) {
  const auto elements = open.screen->elements;
  auto beneath = [&](int row, int column) {
    // When the window has already been cleared, only the copy still holds the earlier characters.
    // With a copy, overlapping areas also both read the original cells and not each other's.
    return copy.empty() ? display_.at(row, column) : copy[cell_index(row, column, kWholeDisplay)];
  };
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    if (element.kind != Kind::AREA) continue;
    const bool keep = element.flags & flag::kKeepBeneath;
    const bool untouched = keep && (element.flags & flag::kColourBeneath);
    // Unlike the characters, a colour taken from beneath comes from the present display and not
    // from the copy.
    const std::uint8_t colour = element_colour(open, element);
    open.colours[i] = colour;
    for (int cell = 1; cell <= cell_count(group_of(elements, element)); ++cell) {
      const Position at = element_position(open, element, cell);
      for (int row = std::max(at.row, 1); row < at.row + element.rows && row <= kRows; ++row)
        for (int column = std::max(at.column, 1);
             column < at.column + element.columns && column <= kColumns; ++column) {
          const Cell under = beneath(row, column);
          // Written directly because the attribute is already in the form the display holds; put
          // would map it a second time on monochrome.
          if (untouched)
            display_.at(row, column) = under;
          else
            put(row, column, keep ? under.ch : std::uint8_t{' '}, colour);
        }
    }
  }
}

// The colours of everything but areas and groups, and the selected colours of fields and items.
void ScreenStack::colour_elements(OpenScreen& open) const {
  // Areas got their colours in paint_areas, and a group has no cells of its own. No text is drawn
  // in this pass, so one element's colour cannot leak into another that takes the colour beneath.
  const auto elements = open.screen->elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    if (element.kind == Kind::AREA || element.kind == Kind::REPEAT_GROUP) continue;
    open.colours[i] = element_colour(open, element);
    // Under an override the element's own selected colour is ignored and the selected form is
    // derived from the override.
    open.selected[i] = colour_override_
                           ? swapped(*colour_override_)
                           : selected_colour(open.colours[i], element.selected, element.flags);
  }
}

// Texts and values in every cell of their group, or only their colours.
void ScreenStack::draw_elements(const OpenScreen& open) {
  const auto elements = open.screen->elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    if (!drawn_with_text(element.kind)) continue;
    // Without this flag the characters already in the cells stay and only their colour changes.
    const bool show = element.flags & flag::kShow;
    const bool fixed_text = element.kind == Kind::LABEL || element.kind == Kind::CHOICE_ITEM;
    // Worked out once per element, so at opening every cell of a group shows the same value
    // whatever the group's index says.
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
}

// Does nothing unless the screen is on top, so nested screens must be closed in reverse order;
// restoring a lower one first would overwrite the one above it.
void ScreenStack::close(const Screen& screen) {
  OpenScreen* open = top();
  if (!open || open->screen != &screen) return;
  if (!open->whole_display) restore_cells(open->window, open->saved);
  colour_in_force_ = open->colour_before;
  if (!border_fixed_) display_.set_border(open->border_before);
  // Copied out because open points into the stack and is invalid after pop_back.
  const bool whole = open->whole_display;
  stack_.pop_back();
  display_.set_cursor(1, 1, platform::CursorShape::kHidden);
  // With no screen left to show, the display is cleared in the colour restored above. If another
  // screen remains below, the cells of a closed whole-display screen stay until something writes
  // over them.
  if (stack_.empty() && whole)
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        put(row, column, ' ', colour_in_force_);
}

// Direct output works in display coordinates whatever screen is open.

void ScreenStack::set_colours(std::optional<int> foreground, std::optional<int> background,
                              std::optional<int> border) {
  // A call without values ends the override and frees the border, but recolours nothing already on
  // the display.
  if (!foreground && !background && !border) {
    colour_override_.reset();
    border_fixed_ = false;
    return;
  }
  // If only one of the two is given, the other falls back to 7 or 0, not to its earlier value. A
  // border alone leaves the override as it was.
  if (foreground || background)
    colour_override_ = override_attribute(foreground.value_or(7), background.value_or(0));
  if (border) {
    // The remainder is brought into 0 to 15 for negative numbers too: -1 gives 15 and 17 gives 1.
    display_.set_border(static_cast<std::uint8_t>(((*border % 16) + 16) % 16));
    border_fixed_ = true;
  }
}

void ScreenStack::blank_area(std::optional<int> row, std::optional<int> column,
                             std::optional<int> rows, std::optional<int> columns) {
  // The cells are blanked but keep their own colours unless an override is set.
  const Window area = clamped_area(row, column, rows, columns);
  for (int r = area.top; r < area.top + area.rows; ++r)
    for (int c = area.left; c < area.left + area.columns; ++c)
      put(r, c, ' ', with_override(display_.at(r, c).attr));
}

// The start is moved onto the display, then the text is cut at the right edge. Each character
// takes the colour already in its cell unless an override is set.
void ScreenStack::show_at(int row, int column, std::string_view value) {
  row = std::clamp(row, 1, kRows);
  column = std::clamp(column, 1, kColumns);
  for (std::size_t i = 0; i < value.size() && column + static_cast<int>(i) <= kColumns; ++i) {
    const int c = column + static_cast<int>(i);
    put(row, c, static_cast<std::uint8_t>(value[i]), with_override(display_.at(row, c).attr));
  }
  mark({row, column});
}

void ScreenStack::show_at(int row, int column, std::int32_t value, values::Picture picture) {
  show_at(row, column, values::FORMAT(value, picture, settings_));
}

// Moves characters only; the colours stay where they are.
void ScreenStack::scroll_area(int row, int column, int rows, int columns, int count) {
  const Window area = clamped_area(row, column, rows, columns);
  // A count of 0 or one beyond the display height in either direction becomes one line up. A count
  // within that limit but at least the area's height blanks the whole area.
  if (count == 0 || count < -kRows || count > kRows) count = 1;
  auto line = [&](int r) { return r - area.top; };
  // Up: each line takes the characters of the line count below it; down the other way round.
  for (int i = 0; i < area.rows; ++i) {
    // The walk starts at the end the text moves towards, so a line is read before it is
    // overwritten. In rows 5 to 8, count 1 copies 6 to 5, 7 to 6 and 8 to 7, then blanks 8; count
    // -1 copies 7 to 8, 6 to 7 and 5 to 6, then blanks 5.
    const int r = count > 0 ? area.top + i : area.top + area.rows - 1 - i;
    const int source = r + count;
    const bool inside = line(source) >= 0 && line(source) < area.rows;
    for (int c = area.left; c < area.left + area.columns; ++c)
      display_.at(r, c).ch = inside ? display_.at(source, c).ch : std::uint8_t{' '};
  }
}

}  // namespace forms
