// Field entry: ACCEPT over the fields of the current screen, and the keys of the four field
// kinds (entry, choice, pause, point).
#include "forms/field_entry.hpp"

#include <algorithm>
#include <cassert>

#include "forms/entry_editor.hpp"

namespace forms {
namespace {

using platform::CursorShape;

bool character_key(KeyCode code) {
  return code >= 1 && code <= 255;
}

}  // namespace

FieldEntry::FieldEntry(ScreenStack& screens, KeyReader& keys, Tones& tones, Boxes& boxes,
                       platform::Display& display, const NationalSettings& settings)
    : screens_(screens),
      keys_(keys),
      tones_(tones),
      boxes_(boxes),
      display_(display),
      settings_(settings) {}

void FieldEntry::accept() {
  OpenScreen* current = screens_.current();
  if (!current) boxes_.program_error("NO OPEN SCREEN");
  OpenScreen& open = *current;
  const int count = static_cast<int>(open.fields.size());
  if (count == 0) return;
  for (;;) {
    const int field = open.current_field;
    const int index = open.fields[static_cast<std::size_t>(field - 1)];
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
    display_.set_cursor(1, 1, CursorShape::kHidden);
    if (end == FieldEnd::kBack) {
      if (field == 1)
        tones_.error_beep();
      else
        open.current_field = field - 1;
      continue;
    }
    open.completed_field = field;
    open.current_field = std::min(field + 1, count);
    return;
  }
}

FieldEnd FieldEntry::run_entry(OpenScreen& open, int index) {
  const Element& element = open.element(index);
  const Variable& variable = open.variable_of(element);
  const bool numeric = element.picture.kind != PictureKind::kText;
  const Position at = screens_.field_position(open, element);
  const std::uint8_t selected = open.selected[static_cast<std::size_t>(index)];
  const bool fixed_mode = element.flags & (flag::kInsertMode | flag::kOverwriteMode);
  bool insert = fixed_mode ? (element.flags & flag::kInsertMode) != 0 : insert_mode_;
  EntryEditor editor(screens_.shown_value(open, index), numeric);
  screens_.mark(at);

  for (;;) {
    screens_.put_text(at.row, at.column, editor.shown(), selected);
    display_.set_cursor(at.row, std::min(at.column + editor.cursor_column(), platform::kColumns),
                        insert ? CursorShape::kInsert : CursorShape::kOverwrite);
    const FieldKey key = keys_.read_field_key();
    switch (key.code) {
      case key::kEnter:
      case key::kDown:
        if (numeric)
          variable.set_number(read_typed(editor.shown(), element.picture));
        else
          std::copy(editor.shown().begin(), editor.shown().end(), variable.text().begin());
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
      case key::kLeft:
        editor.left();
        break;
      case key::kRight:
        editor.right();
        break;
      case key::kHome:
        editor.home();
        break;
      case key::kEnd:
        editor.end();
        break;
      case key::kCtrlLeft:
        editor.word_left();
        break;
      case key::kCtrlRight:
        editor.word_right();
        break;
      case key::kBackspace:
        editor.backspace();
        break;
      case key::kDel:
        editor.del();
        break;
      case key::kCtrlHome:
        editor.clear_all();
        break;
      case key::kCtrlEnd:
        editor.clear_to_end();
        break;
      case key::kTab:
        editor.tab();
        break;
      case key::kShiftTab:
        editor.back_tab();
        break;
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
        if (!character_key(key.code) || !editor.type(static_cast<unsigned char>(key.code), insert))
          tones_.error_beep();
        break;
    }
  }
}

FieldEnd FieldEntry::run_choice(OpenScreen& open, int index) {
  const Element& field = open.element(index);
  const Variable& variable = open.variable_of(field);
  const auto elements = open.screen->elements;
  std::vector<int> items;
  for (std::size_t i = static_cast<std::size_t>(index) + 1;
       i < elements.size() && elements[i].kind == Kind::CHOICE_ITEM; ++i)
    items.push_back(static_cast<int>(i));
  assert(!items.empty() && "a CHOICE_FIELD without CHOICE_ITEMs");
  const int count = static_cast<int>(items.size());
  const bool wrap = field.flags & flag::kWrap;
  const Position at = screens_.field_position(open, field);
  screens_.mark(at);

  // The item matching the variable, or the first.
  const std::string value = variable.type() == Variable::Type::kText
                                ? std::string(variable.text().data(), variable.text().size())
                                : to_text(variable.number());
  int shown = 0;
  for (int i = 0; i < count; ++i)
    if (compare(fixed(element_text(open.element(items[i])), value.size()), value) == 0) {
      shown = i;
      break;
    }
  auto item_at = [&](int i) {
    const Element& item = open.element(items[static_cast<std::size_t>(i)]);
    return screens_.element_position(open, item, 1);
  };
  auto colour_item = [&](int i, bool highlighted) {
    const std::size_t item = static_cast<std::size_t>(items[static_cast<std::size_t>(i)]);
    screens_.put_colour(item_at(i).row, item_at(i).column, element_width(elements[item]),
                        highlighted ? open.selected[item] : open.colours[item]);
  };
  // The nearest item in a direction on the display: along it first, then across it.
  auto nearest = [&](int row_step, int column_step) {
    const Position from = item_at(shown);
    int best = -1;
    long best_distance = 0;
    for (int i = 0; i < count; ++i) {
      const Position to = item_at(i);
      const int along =
          row_step != 0 ? (to.row - from.row) * row_step : (to.column - from.column) * column_step;
      const int across =
          row_step != 0 ? std::abs(to.column - from.column) : std::abs(to.row - from.row);
      if (along <= 0) continue;
      const long distance = static_cast<long>(along) * 1000 + across;
      if (best < 0 || distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    return best;
  };
  auto leave = [&](FieldEnd end) {
    screens_.display_field(open, index);
    return end;
  };

  for (;;) {
    screens_.put_text(
        at.row, at.column,
        FORMAT(element_text(open.element(items[static_cast<std::size_t>(shown)])), field.picture),
        open.selected[static_cast<std::size_t>(index)]);
    colour_item(shown, true);
    const FieldKey key = keys_.read_field_key();
    colour_item(shown, false);
    int next = -1;
    switch (key.code) {
      case key::kEnter: {
        const std::string text = element_text(open.element(items[static_cast<std::size_t>(shown)]));
        if (variable.type() == Variable::Type::kText)
          forms::assign(variable.text(), text);
        else
          variable.set_number(to_number(text));
        return leave(FieldEnd::kForward);
      }
      case key::kEsc:
        return leave(FieldEnd::kBack);
      case key::kTab:
        next = shown + 1 < count ? shown + 1 : wrap ? 0 : -1;
        if (next < 0) return leave(FieldEnd::kForward);
        break;
      case key::kDown:
        next = nearest(1, 0);
        if (next < 0 && wrap) next = 0;
        if (next < 0) return leave(FieldEnd::kForward);
        break;
      case key::kShiftTab:
        if (shown == 0) return leave(FieldEnd::kBack);
        next = shown - 1;
        break;
      case key::kUp:
        next = nearest(-1, 0);
        if (next < 0) return leave(FieldEnd::kBack);
        break;
      case key::kLeft:
        next = nearest(0, -1);
        break;
      case key::kRight:
        next = nearest(0, 1);
        break;
      case key::kHome:
        next = 0;
        break;
      case key::kEnd:
        next = count - 1;
        break;
      default:
        if (character_key(key.code)) {
          const unsigned char wanted = settings_.upper_case[key.code];
          for (int step = 1; step <= count && next < 0; ++step) {
            const int i = (shown + step) % count;
            const std::string text = element_text(open.element(items[static_cast<std::size_t>(i)]));
            if (!text.empty() &&
                settings_.upper_case[static_cast<unsigned char>(text[0])] == wanted)
              next = i;
          }
        }
        break;
    }
    if (next < 0)
      tones_.error_beep();
    else
      shown = next;
  }
}

FieldEnd FieldEntry::run_pause(OpenScreen& open, int index) {
  const Element& element = open.element(index);
  const Position at = screens_.field_position(open, element);
  const std::string prompt = element_text(element);
  screens_.mark(at);
  const FieldKey key = [&] {
    Covered covered(screens_, Window{at.row, at.column, 1, static_cast<int>(prompt.size())});
    screens_.put_text(at.row, at.column, prompt, open.colours[static_cast<std::size_t>(index)]);
    return keys_.read_field_key();
  }();
  return key.code == key::kEsc || key.code == key::kUp ? FieldEnd::kBack : FieldEnd::kForward;
}

FieldEnd FieldEntry::run_point(OpenScreen& open, int index) {
  const Element& element = open.element(index);
  const Variable& variable = open.variable_of(element);
  const Element* group = group_of(open.screen->elements, element);
  const int count = cell_count(group);
  const int down = group ? std::max<int>(group->down, 1) : 1;
  const int across = group ? std::max<int>(group->across, 1) : 1;
  const bool wrap = element.flags & flag::kWrap;
  auto bar = [&](int cell) {
    const Position at = screens_.element_position(open, element, cell);
    return Window{at.row, at.column, std::max<int>(element.rows, 1),
                  std::max<int>(element.columns, 1)};
  };
  auto blank = [&](int cell) {
    for (const platform::Cell& c : screens_.save_cells(bar(cell)))
      if (c.ch != ' ' && c.ch != 0) return false;
    return true;
  };
  auto first_from = [&](int cell, int step) {
    for (; cell >= 1 && cell <= count; cell += step)
      if (!blank(cell)) return cell;
    return 0;
  };

  enum class Move { kUp, kDown, kLeft, kRight, kNext, kPrevious };
  // The cell a move reaches, 0 off the edge.
  auto step = [&](int cell, Move move) {
    const int row = (cell - 1) % down;
    const int column = (cell - 1) / down;
    switch (move) {
      case Move::kUp:
        if (row > 0) return cell - 1;
        return wrap ? cell + down - 1 : 0;
      case Move::kDown:
        if (row < down - 1 && cell < count) return cell + 1;
        return wrap ? cell - row : 0;
      case Move::kLeft:
        return column > 0 ? cell - down : cell + (across - 1) * down;
      case Move::kRight:
        return column < across - 1 ? cell + down : cell - column * down;
      case Move::kNext:
        return cell < count ? cell + 1 : wrap ? 1 : 0;
      case Move::kPrevious:
        return cell > 1 ? cell - 1 : wrap ? count : 0;
    }
    return 0;
  };
  // A move repeated over blank cells. Off the edge: 0 when it completes the field, -1 when it
  // goes back. Back at the start, Up and Left go on backwards cell by cell, Down and Right
  // forwards.
  auto search = [&](int start, Move move) {
    int cell = start;
    for (int tries = 0; tries <= 2 * count + 2; ++tries) {
      const int next = std::min(step(cell, move), count);
      if (next == 0) return move == Move::kPrevious ? -1 : 0;
      if (next == start) {
        if (move == Move::kNext || move == Move::kPrevious) return start;
        move = move == Move::kUp || move == Move::kLeft ? Move::kPrevious : Move::kNext;
        cell = start;
        continue;
      }
      if (!blank(next)) return next;
      cell = next;
    }
    return start;
  };

  int cell = variable.number();
  if (cell < 1 || cell > count || blank(cell)) cell = first_from(1, 1);
  const std::uint8_t selected = open.selected[static_cast<std::size_t>(index)];
  for (;;) {
    FieldKey key;
    if (cell == 0) {
      key = keys_.read_field_key();  // every cell blank: no bar, the keys still count
    } else {
      const Window area = bar(cell);
      screens_.mark({area.top, area.left});
      Covered covered(screens_, area);
      for (int r = area.top; r < area.top + area.rows; ++r)
        screens_.put_colour(r, area.left, area.columns, selected);
      key = keys_.read_field_key();
    }
    std::optional<Move> move;
    switch (key.code) {
      case key::kEsc:
        return FieldEnd::kBack;
      case key::kUp:
        move = Move::kUp;
        break;
      case key::kDown:
        move = Move::kDown;
        break;
      case key::kLeft:
        move = Move::kLeft;
        break;
      case key::kRight:
        move = Move::kRight;
        break;
      case key::kTab:
        move = Move::kNext;
        break;
      case key::kShiftTab:
        move = Move::kPrevious;
        break;
      case key::kHome:
        if (cell != 0) cell = first_from(1, 1);
        continue;
      case key::kEnd:
        if (cell != 0) cell = first_from(count, -1);
        continue;
      case key::kEnter:
      case key::kBackspace:
      case key::kPgUp:
      case key::kPgDn:
      case key::kIns:
      case key::kDel:
      case key::kCtrlPgUp:
      case key::kCtrlPgDn:
        if (cell != 0) variable.set_number(cell);
        return FieldEnd::kForward;
      default:
        if (!character_key(key.code)) {
          tones_.error_beep();
          continue;
        }
        if (cell != 0) variable.set_number(cell);
        return FieldEnd::kForward;
    }
    if (cell == 0) {
      tones_.error_beep();
      continue;
    }
    const int found = search(cell, *move);
    if (found < 0) return FieldEnd::kBack;
    if (found == 0) {
      variable.set_number(cell);
      return FieldEnd::kForward;
    }
    cell = found;
  }
}

}  // namespace forms
