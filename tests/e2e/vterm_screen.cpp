// libvterm wrapped for the tests.
#include "tests/e2e/vterm_screen.hpp"

#include <vterm.h>

#include <cstdio>
#include <utility>

#include "platform/cp437.hpp"

namespace e2e {
namespace {

// SGR colour numbers count red as 1 and blue as 4, PC colours the other way round.
int pc_colour(int sgr) {
  // Brightness (8) and green (2) stay while bits 0 and 2 trade places: SGR 6, cyan, gives 3, and
  // SGR 9, bright red, gives 12.
  return (sgr & 8) | ((sgr & 1) << 2) | (sgr & 2) | ((sgr & 4) >> 2);
}

constexpr int kCga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Gives 0 to 15, or -1 for an index from 16 up, an RGB value not exactly in kCga, or an RGB
// default colour.
int colour_number(const VTermColor& colour) {
  if (VTERM_COLOR_IS_INDEXED(&colour))
    return colour.indexed.idx < 16 ? pc_colour(colour.indexed.idx) : -1;
  // A default colour may hold the same RGB as a kCga row, black for one, and must not pass for a
  // colour the program chose.
  if (VTERM_COLOR_IS_RGB(&colour) && !VTERM_COLOR_IS_DEFAULT_FG(&colour) &&
      !VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    for (int pc = 0; pc < 16; ++pc)
      if (kCga[pc][0] == colour.rgb.red && kCga[pc][1] == colour.rgb.green &&
          kCga[pc][2] == colour.rgb.blue)
        return pc;
  }
  return -1;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns)
    : vt_(vterm_new(rows, columns)), screen_(nullptr), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer and not a copy, so the table has to outlive the constructor.
  static const VTermScreenCallbacks callbacks = {
      nullptr,
      nullptr,
      nullptr,
      [](VTermProp property, VTermValue* value, void* user) {
        return on_property(property, value, user);
      },
      [](void* user) {
        ++static_cast<VtermScreen*>(user)->bells_;
        return 1;
      },
      nullptr,
      nullptr,
      nullptr};
  // Set before the reset, so that the cursor properties it announces already reach the fields.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm refuses the switch to the alternate screen and alternate_screen_ would
  // stay false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, on_output, this);
}

VtermScreen::~VtermScreen() {
  // Frees the screen and the state too, since both belong to vt_.
  vterm_free(vt_);
}

int VtermScreen::on_property(int property, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  auto* v = static_cast<VTermValue*>(value);
  switch (property) {
    case VTERM_PROP_ALTSCREEN:
      self->alternate_screen_ = v->boolean;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = v->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursor_shape_ = v->number;
      break;
    case VTERM_PROP_CURSORBLINK:
      self->cursor_blinking_ = v->boolean;
      break;
    case VTERM_PROP_MOUSE:
      self->mouse_reporting_ = v->number != VTERM_PROP_MOUSE_NONE;
      break;
  }
  // A 0 would make libvterm drop the change of property.
  return 1;
}

void VtermScreen::on_output(const char* bytes, std::size_t length, void* user) {
  static_cast<VtermScreen*>(user)->replies_.append(bytes, length);
}

// The parser's state stays in vt_, so a sequence may be split between calls; replies are in
// replies_ on return.
void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

std::string VtermScreen::take_replies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

std::string VtermScreen::reports_of_focus_and_keypad() {
  std::string replies = take_replies();
  vterm_state_focus_in(vterm_obtain_state(vt_));
  vterm_keyboard_key(vt_, VTERM_KEY_KP_5, VTERM_MOD_NONE);
  std::string reports = take_replies();
  replies_ = std::move(replies);
  return reports;
}

// Rows and columns count from 1 here, from 0 in libvterm; an empty cell gives 0.
char32_t VtermScreen::character(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0];
}

std::string VtermScreen::text(int row) const {
  std::string out;
  for (int column = 1; column <= columns_; ++column) {
    char32_t c = character(row, column);
    platform::append_utf8(out, c == 0 ? U' ' : c);
  }
  return out;
}

// The PC attribute byte: white (15) on blue (1) is 0x1F, blinking 0x9F. Bit 7 is the blink, so a
// background above 7 has no place and gives -1, as does a colour outside the sixteen.
int VtermScreen::attribute(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  int fore = colour_number(cell.fg);
  int back = colour_number(cell.bg);
  if (fore < 0 || back < 0 || back > 7) return -1;
  return fore | (back << 4) | (cell.attrs.blink ? 0x80 : 0);
}

// Unlike attribute, this also tells the bright backgrounds, 8 to 15.
int VtermScreen::background(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return colour_number(cell.bg);
}

std::string VtermScreen::attributes(int row) const {
  std::string out;
  for (int column = 1; column <= columns_; ++column) {
    int a = attribute(row, column);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(a) & 0xFF);
    out += a < 0 ? "??" : hex;
  }
  return out;
}

int VtermScreen::cursor_row() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row + 1;
}

int VtermScreen::cursor_column() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.col + 1;
}

}  // namespace e2e
