// Field entry: ACCEPT over the fields of the current screen, and the keys of the four field
// kinds (entry, choice, pause, point).
#include "forms/field_entry.hpp"

#include <algorithm>
#include <cassert>

#include "forms/entry_editor.hpp"
#include "forms/field_moves.hpp"
#include "platform/error_texts.hpp"

namespace forms {
namespace {

using platform::CursorShape;

// The element indices of a choice field's items: the CHOICE_ITEMs that follow it.
std::vector<int> choice_items(const OpenScreen& open, int field) {
  const auto elements = open.screen->elements;
  std::vector<int> items;
  // The run ends at the first element of another kind, so a field's items must follow it without a
  // gap.
  for (std::size_t i = static_cast<std::size_t>(field) + 1;
       i < elements.size() && elements[i].kind == Kind::CHOICE_ITEM; ++i)
    items.push_back(static_cast<int>(i));
  // run_choice begins with items[0] when nothing matches, so there has to be at least one.
  assert(!items.empty() && "a CHOICE_FIELD without CHOICE_ITEMs");
  return items;
}

// Gives one entry for each item, in the same order, so the index that choice_move returns also
// picks from items.
std::vector<ChoiceItem> choice_geometry(const ScreenStack& screens, const OpenScreen& open,
                                        const std::vector<int>& items,
                                        const values::NationalSettings& settings) {
  std::vector<ChoiceItem> geometry;
  for (const int item : items) {
    const std::string text = element_text(open.element(item));
    // An empty text gets -1, which no byte value equals. The cast keeps characters above 0x7F from
    // becoming negative indexes into the table.
    geometry.push_back(
        {screens.element_position(open, open.element(item), 1),
         text.empty() ? -1 : settings.upper_case[static_cast<unsigned char>(text[0])]});
  }
  return geometry;
}

std::string text_of(const values::Variable& variable) {
  return variable.type() == values::Variable::Type::kText
             ? std::string(variable.text().data(), variable.text().size())
             : values::to_text(variable.number());
}

// The item whose text matches the variable over the variable's length, or the first.
int matching_item(const OpenScreen& open, const std::vector<int>& items,
                  const values::Variable& variable) {
  // A variable of 3 characters that holds "Mar" matches the item "Martes". Where several items
  // begin alike, the first of them wins.
  const std::string value = text_of(variable);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (values::compare(values::fixed(element_text(open.element(items[i])), value.size()), value) ==
        0)
      return static_cast<int>(i);
  return 0;
}

// Only colours are written and the item's characters stay, so a call with highlighted false undoes
// one with true.
void colour_item(ScreenStack& screens, const OpenScreen& open, int item, bool highlighted) {
  const Element& element = open.element(item);
  const Position at = screens.element_position(open, element, 1);
  const std::size_t i = static_cast<std::size_t>(item);
  screens.put_colour(at.row, at.column, element_width(element),
                     highlighted ? open.selected[i] : open.colours[i]);
}

// The chosen item's text into the variable, cut to its length.
void choose(const values::Variable& variable, const std::string& text) {
  if (variable.type() == values::Variable::Type::kText)
    values::assign(variable.text(), text);
  else
    variable.set_number(values::to_number(text));
}

// The display area of a point field's bar on a cell.
Window bar_area(const ScreenStack& screens, const OpenScreen& open, const Element& field,
                int cell) {
  const Position at = screens.element_position(open, field, cell);
  // A size of 0 counts as 1, so that the bar covers at least one cell of the display.
  return Window{at.row, at.column, std::max<int>(field.rows, 1), std::max<int>(field.columns, 1)};
}

// A point field's cells, each blank when its area on the display shows only blanks.
PointGrid point_grid(const ScreenStack& screens, const OpenScreen& open, const Element& field) {
  const Element* group = group_of(open.screen->elements, field);
  PointGrid grid;
  grid.down = group ? std::max<int>(group->down, 1) : 1;
  grid.across = group ? std::max<int>(group->across, 1) : 1;
  grid.wrap = field.flags & flag::kWrap;
  for (int cell = 1; cell <= cell_count(group); ++cell) {
    // Looks at what the display shows now, so the contents of the cells must be drawn before the
    // field is entered. Cells count from 1 but blank from 0: cell 3 is blank[2].
    const std::vector<platform::Cell> cells =
        screens.save_cells(bar_area(screens, open, field, cell));
    grid.blank.push_back(std::all_of(cells.begin(), cells.end(), [](const platform::Cell& c) {
      return c.ch == ' ' || c.ch == 0;
    }));
  }
  return grid;
}

}  // namespace

FieldEntry::FieldEntry(ScreenStack& screens, KeyReader& keys, Tones& tones, Boxes& boxes,
                       platform::Display& display, const values::NationalSettings& settings)
    : screens_(screens),
      keys_(keys),
      tones_(tones),
      boxes_(boxes),
      display_(display),
      settings_(settings) {}

// A field left forwards ends the call through complete_field. One left backwards makes the
// previous field the current one, and the loop runs that; so a single call can pass through
// several fields, but completes one.
void FieldEntry::accept() {
  const OpenScreen* current = screens_.current();
  // program_error does not return, so current is not null below.
  if (!current) boxes_.program_error(platform::kNoOpenScreen);
  const OpenScreen& open = *current;
  if (open.fields.empty()) return;
  for (;;) {
    // Read again on each pass, since going back changes current_field, which counts from 1 while
    // the vector counts from 0.
    const int index = open.fields[static_cast<std::size_t>(open.current_field - 1)];
    FieldEnd end = FieldEnd::kForward;
    switch (open.element(index).kind) {
      case Kind::ENTRY_FIELD:
        end = run_entry(open, index);
        break;
      case Kind::CHOICE_FIELD:
        end = run_choice(open, index);
        break;
      case Kind::PAUSE_FIELD:
        end = run_pause(open, index);
        break;
      default:
        end = run_point(open, index);
        break;
    }
    // run_entry returns with its cursor still showing; it is hidden here for every way out of a
    // field.
    display_.set_cursor(1, 1, CursorShape::kHidden);
    if (end == FieldEnd::kForward) return screens_.complete_field();
    // With no field to go back to, the same one runs again after a beep.
    if (!screens_.back_to_previous_field()) tones_.error_beep();
  }
}

// Typing goes into the editor's copy, and the variable is written only on Enter or Down. Esc first
// undoes the typing and leaves the field only when there is nothing to undo, while Up leaves at
// once and drops what was typed.
FieldEnd FieldEntry::run_entry(const OpenScreen& open, int index) {
  const Element& element = open.element(index);
  const values::Variable& variable = open.variable_of(element);
  const bool numeric = element.picture.kind != values::PictureKind::kText;
  const Position at = screens_.field_position(open, element);
  const std::uint8_t selected = open.selected[static_cast<std::size_t>(index)];
  const bool fixed_mode = element.flags & (flag::kInsertMode | flag::kOverwriteMode);
  // A fixed mode holds for this field alone and leaves insert_mode_ as it was; with both flags
  // set, insert wins.
  bool insert = fixed_mode ? (element.flags & flag::kInsertMode) != 0 : insert_mode_;
  EntryEditor editor(screens_.shown_value(open, index), numeric);
  screens_.mark(at);

  for (;;) {
    screens_.put_text(at.row, at.column, editor.shown(), selected);
    // Past the last position of a field that ends at the display's right edge the cursor would
    // fall outside, so it is held at the last column.
    display_.set_cursor(at.row, std::min(at.column + editor.cursor_column(), platform::kColumns),
                        insert ? CursorShape::kInsert : CursorShape::kOverwrite);
    const KeyCode key = keys_.read_field_key();
    switch (key) {
      case key::kEnter:
      case key::kDown:
        // A text is copied in full, blanks included, so the shown text must not be longer than the
        // variable's.
        if (numeric)
          variable.set_number(values::read_typed(editor.shown(), element.picture));
        else
          std::copy(editor.shown().begin(), editor.shown().end(), variable.text().begin());
        // Comes after the store, so that the field is redrawn with the new value.
        screens_.display_field(open, index);
        return FieldEnd::kForward;
      case key::kEsc:
        if (editor.changed()) {
          editor.restore();
          break;
        }
        screens_.display_field(open, index);
        return FieldEnd::kBack;
      case key::kUp:
        screens_.display_field(open, index);
        return FieldEnd::kBack;
      case key::kIns:
        // A field with a fixed typing mode keeps it; elsewhere the mode carries over.
        if (fixed_mode) {
          tones_.error_beep();
          break;
        }
        insert = !insert;
        insert_mode_ = insert;
        break;
      default:
        if (editor.edit(key)) break;
        // The cast keeps only the low byte, so a key code that is not a character has to be turned
        // away before it.
        if (!key::is_character(key) || !editor.type(static_cast<unsigned char>(key), insert))
          tones_.error_beep();
        break;
    }
  }
}

// Moving through the items changes only the display; the variable is written on kChoose alone. On
// kForward and kBack it keeps its value, and display_field redraws the field in place of the item
// last shown.
FieldEnd FieldEntry::run_choice(const OpenScreen& open, int index) {
  const Element& field = open.element(index);
  const values::Variable& variable = open.variable_of(field);
  const std::vector<int> items = choice_items(open, index);
  const std::vector<ChoiceItem> geometry = choice_geometry(screens_, open, items, settings_);
  const bool wrap = field.flags & flag::kWrap;
  const Position at = screens_.field_position(open, field);
  screens_.mark(at);
  int shown = matching_item(open, items, variable);
  for (;;) {
    const int item = items[static_cast<std::size_t>(shown)];
    screens_.put_text(at.row, at.column,
                      values::FORMAT(element_text(open.element(item)), field.picture),
                      open.selected[static_cast<std::size_t>(index)]);
    colour_item(screens_, open, item, true);
    const KeyCode key = keys_.read_field_key();
    // Done before the move is looked at, so that no way out of the loop leaves an item
    // highlighted.
    colour_item(screens_, open, item, false);
    const FieldMove move = choice_move(geometry, wrap, shown, key, settings_.upper_case);
    switch (move.kind) {
      case FieldMove::Kind::kTo:
        shown = move.to;
        break;
      case FieldMove::Kind::kRefused:
        tones_.error_beep();
        break;
      case FieldMove::Kind::kChoose:
        // Stores the item that was highlighted while the key was read, then falls through so that
        // the field is redrawn after the store.
        choose(variable, element_text(open.element(item)));
        [[fallthrough]];
      case FieldMove::Kind::kForward:
        screens_.display_field(open, index);
        return FieldEnd::kForward;
      case FieldMove::Kind::kBack:
        screens_.display_field(open, index);
        return FieldEnd::kBack;
    }
  }
}

FieldEnd FieldEntry::run_pause(const OpenScreen& open, int index) {
  const Element& element = open.element(index);
  const Position at = screens_.field_position(open, element);
  const std::string prompt = element_text(element);
  screens_.mark(at);
  // The prompt shows only while the key is awaited: covered puts the cells back when the lambda
  // ends.
  const KeyCode key = [&] {
    Covered covered(screens_, Window{at.row, at.column, 1, static_cast<int>(prompt.size())});
    screens_.put_text(at.row, at.column, prompt, open.colours[static_cast<std::size_t>(index)]);
    return keys_.read_field_key();
  }();
  return key == key::kEsc || key == key::kUp ? FieldEnd::kBack : FieldEnd::kForward;
}

FieldEnd FieldEntry::run_point(const OpenScreen& open, int index) {
  const Element& element = open.element(index);
  const values::Variable& variable = open.variable_of(element);
  const PointGrid grid = point_grid(screens_, open, element);
  int cell = point_start(grid, variable.number());
  for (;;) {
    // Every cell blank: no bar, the keys still count.
    const KeyCode key = cell == 0 ? keys_.read_field_key() : read_under_bar(open, index, cell);
    const FieldMove move = point_move(grid, cell, key);
    switch (move.kind) {
      case FieldMove::Kind::kTo:
        cell = move.to;
        break;
      case FieldMove::Kind::kRefused:
        tones_.error_beep();
        break;
      case FieldMove::Kind::kChoose:
      case FieldMove::Kind::kForward:
        // Unlike in a choice field, moving on stores the cell just as choosing does. With every
        // cell blank (0) the variable keeps its value.
        if (cell != 0) variable.set_number(cell);
        return FieldEnd::kForward;
      case FieldMove::Kind::kBack:
        return FieldEnd::kBack;
    }
  }
}

// The bar on the cell in the field's selected colour while a key is read; then the cells come
// back as they were.
KeyCode FieldEntry::read_under_bar(const OpenScreen& open, int index, int cell) {
  const Window area = bar_area(screens_, open, open.element(index), cell);
  screens_.mark({area.top, area.left});
  // The cells are saved before the bar is coloured, or the bar would be saved with them. They come
  // back when covered is destroyed, after the key has been read.
  Covered covered(screens_, area);
  for (int r = area.top; r < area.top + area.rows; ++r)
    screens_.put_colour(r, area.left, area.columns, open.selected[static_cast<std::size_t>(index)]);
  return keys_.read_field_key();
}

}  // namespace forms
