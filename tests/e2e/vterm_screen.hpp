// A terminal emulator for the tests (libvterm): bytes in, then the screen read back as text and
// as PC attributes, with the terminal's state (alternate screen, cursor) and its replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace e2e {

class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;
  ~VtermScreen();

  void feed(std::string_view bytes);
  void resize(int rows, int columns);
  // The terminal's answers to the program's queries since the last call.
  std::string take_replies();
  // What the terminal would send for the window taking the focus and the keypad's 5, in the
  // modes the programs left on: "5" alone when neither focus events nor the application keypad
  // are on. Nothing is sent.
  std::string reports_of_focus_and_keypad();

  // Row (from 1) as UTF-8 text of all its columns.
  std::string text(int row) const;
  // The code point in a cell (row, column from 1); 0 for an empty cell.
  char32_t character(int row, int column) const;
  // A cell's colours as a PC attribute (SGR colours turned back into PC colour numbers), or -1
  // for a colour that is no PC colour (the default colours, 24-bit colours off the palette).
  int attribute(int row, int column) const;
  // A cell's background as a PC colour number (0 to 15), or -1 for any other.
  int background(int row, int column) const;
  // A row's attributes as two hexadecimal digits per cell ("??" for -1).
  std::string attributes(int row) const;
  bool alternate_screen() const { return alternate_screen_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // libvterm's 1 block, 2 underline, 3 bar
  bool cursor_blinking() const { return cursor_blinking_; }
  // Clicks, drags or moves of the mouse are reported to the program.
  bool mouse_reporting() const { return mouse_reporting_; }
  // Bells rung (BEL outside strings) since the start.
  int bells() const { return bells_; }
  int cursor_row() const;
  int cursor_column() const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  static int on_property(int property, void* value, void* user);
  static void on_output(const char* bytes, std::size_t length, void* user);

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  std::string replies_;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  bool cursor_blinking_ = true;
  bool mouse_reporting_ = false;
  int bells_ = 0;
};

}  // namespace e2e
