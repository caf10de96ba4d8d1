// The form service's operations as the procedures call them, and direct output to the display
// (SET_COLOURS, BLANK_AREA, SHOW_AT, SCROLL_AREA), which works in display coordinates.
#include "forms/form_service.hpp"

#include <algorithm>
#include <cassert>

#include "forms/colours.hpp"
#include "forms/form_state.hpp"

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

FormService::FormService(platform::Machine& machine, const NationalSettings& settings,
                         FormOptions options)
    : machine_(machine),
      settings_(settings),
      options_(std::move(options)),
      state_(std::make_unique<State>(machine_, settings_, options_)) {}

FormService::~FormService() = default;

void FormService::OPEN_SCREEN(const Screen& screen, std::span<const Variable> variables) {
  state_->open_screen(screen, variables);
}

void FormService::CLOSE_SCREEN(const Screen& screen) {
  state_->close_screen(screen);
}

void FormService::SET_COLOURS(std::optional<int> foreground, std::optional<int> background,
                              std::optional<int> border) {
  if (!foreground && !background && !border) {
    state_->colour_override.reset();
    state_->border_fixed = false;
    return;
  }
  if (foreground || background)
    state_->colour_override = override_attribute(foreground.value_or(7), background.value_or(0));
  if (border) {
    machine_.display.set_border(static_cast<std::uint8_t>(((*border % 16) + 16) % 16));
    state_->border_fixed = true;
  }
}

void FormService::BLANK_AREA(std::optional<int> row, std::optional<int> column,
                             std::optional<int> rows, std::optional<int> columns) {
  const Window area = clamped_area(row, column, rows, columns);
  for (int r = area.top; r < area.top + area.rows; ++r)
    for (int c = area.left; c < area.left + area.columns; ++c)
      state_->put(r, c, ' ', state_->with_override(machine_.display.at(r, c).attr));
}

void FormService::SHOW_AT(int row, int column, std::string_view value) {
  row = std::clamp(row, 1, kRows);
  column = std::clamp(column, 1, kColumns);
  for (std::size_t i = 0; i < value.size() && column + static_cast<int>(i) <= kColumns; ++i) {
    const int c = column + static_cast<int>(i);
    state_->put(row, c, static_cast<std::uint8_t>(value[i]),
                state_->with_override(machine_.display.at(row, c).attr));
  }
  state_->last_row = row;
  state_->last_column = column;
}

void FormService::SHOW_AT(int row, int column, std::int32_t value, Picture picture) {
  SHOW_AT(row, column, FORMAT(value, picture, settings_));
}

void FormService::SCROLL_AREA(int row, int column, int rows, int columns, int count) {
  const Window area = clamped_area(row, column, rows, columns);
  if (count == 0 || count < -kRows || count > kRows) count = 1;
  platform::Display& display = machine_.display;
  auto line = [&](int r) { return r - area.top; };
  // Up: each line takes the characters of the line count below it; down the other way round.
  for (int i = 0; i < area.rows; ++i) {
    const int r = count > 0 ? area.top + i : area.top + area.rows - 1 - i;
    const int source = r + count;
    const bool inside = line(source) >= 0 && line(source) < area.rows;
    for (int c = area.left; c < area.left + area.columns; ++c)
      display.at(r, c).ch = inside ? display.at(source, c).ch : std::uint8_t{' '};
  }
}

void FormService::ASSIGN(const Screen& screen, int element, std::string_view value) {
  assert(element >= 0 && static_cast<std::size_t>(element) < screen.elements.size());
  const Element& e = screen.elements[static_cast<std::size_t>(element)];
  if (e.kind == Kind::SCREEN_STRING)
    state_->write_element(screen, element, fixed(value, e.width));
  else if (e.picture.kind == PictureKind::kText)
    state_->write_element(screen, element, FORMAT(value, e.picture));
  else
    state_->write_element(screen, element, FORMAT(to_number(value), e.picture, settings_));
}

void FormService::ASSIGN(const Screen& screen, int element, std::int32_t value) {
  assert(element >= 0 && static_cast<std::size_t>(element) < screen.elements.size());
  const Element& e = screen.elements[static_cast<std::size_t>(element)];
  if (e.kind == Kind::SCREEN_STRING)
    state_->write_element(screen, element, fixed(to_text(value), e.width));
  else if (e.picture.kind == PictureKind::kText)
    state_->write_element(screen, element, FORMAT(to_text(value), e.picture));
  else
    state_->write_element(screen, element, FORMAT(value, e.picture, settings_));
}

void FormService::ACCEPT() {
  state_->accept();
}

int FormService::FIELD_NUMBER() const {
  return state_->stack.empty() ? 0 : state_->stack.back().completed_field;
}

void FormService::SELECT_FIELD(int field) {
  OpenScreen* open = state_->current();
  if (!open || open->fields.empty()) return;
  open->current_field = std::clamp(field, 1, static_cast<int>(open->fields.size()));
}

void FormService::DISPLAY_FIELDS(std::optional<int> first, std::optional<int> last) {
  OpenScreen* open = state_->current();
  if (!open) return;
  const int count = static_cast<int>(open->fields.size());
  const int from = std::max(first.value_or(1), 1);
  const int to = std::min(last.value_or(first ? *first : count), count);
  for (int field = from; field <= to; ++field)
    state_->display_field(*open, open->fields[static_cast<std::size_t>(field - 1)]);
}

void FormService::ASK() {
  state_->ask();
}

KeyCode FormService::LAST_KEY() const {
  return state_->last_key;
}

void FormService::SET_ALERT(KeyCode key, std::optional<KeyCode> last) {
  state_->set_alert(key, last.value_or(key));
}

void FormService::CLEAR_ALERTS() {
  state_->alerts.fill(std::nullopt);
}

void FormService::TONE(int frequency, int hundredths) {
  state_->tone(frequency, hundredths);
}

void FormService::SET_HELP(std::optional<std::string_view> file,
                           std::optional<std::string_view> topic) {
  if (file) state_->help_file = std::string(*file) + ".HLP";
  if (topic) state_->help_topic = std::string(*topic);
}

void FormService::ERROR_BEEP() {
  state_->error_beep();
}

void FormService::STOP_BOX(std::string_view error_text) {
  state_->stop_box("'" + std::string(error_text) + "'");
}

void FormService::MESSAGE_BOX(std::string_view text) {
  state_->message_box(text);
}

void FormService::hold_break(bool hold) {
  state_->break_held = hold;
}

}  // namespace forms
