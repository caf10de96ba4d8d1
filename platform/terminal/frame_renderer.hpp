// Turns the 25 x 80 cell display into the bytes that show it on a terminal: code page 437 as
// UTF-8 (or as font slots on a Linux console whose font is in code page 437 order), PC colours as
// SGR colours, and only what changed since the last frame: rows that moved up or down by whole
// rows (a list scrolled) are moved on the terminal too, with a scroll region, before the cells
// that still differ are written. The display is centred in a larger
// window, the surround painted in the display's border colour as the PC's overscan was; a window
// of 23 or 24 rows shows the display's bottom rows (its top rows are always blank). Pure: it
// only builds byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.hpp"

namespace platform::terminal {

// The fewest window rows that show the display: all but its blank top rows.
inline constexpr int kFewestRows = kRows - kBlankTopRows;

enum class ColourMode : std::uint8_t {
  kPalette16,   // the 16 SGR colours, 30-37 / 90-97 / 40-47
  kTrueColour,  // the exact CGA palette as 24-bit colours
  kMonochrome,  // the monochrome display's looks: normal, bright, underline, reverse, blink
};

struct RenderOptions {
  ColourMode colours = ColourMode::kPalette16;
  // The Linux console: its own cursor-shape sequence.
  bool linux_console = false;
  // The console font is in code page 437 order: glyphs addressed as U+F000 + byte, so all 256
  // show even where the font's Unicode map lacks a character.
  bool font_slots = false;
};

// The SGR parameters of a PC attribute, without the leading CSI and the final 'm':
// "34;47;5" for 0xF1 on the 16-colour palette. Exposed for the tests.
std::string sgr_parameters(std::uint8_t attribute, ColourMode colours);

// Where the display lies in a window of rows x columns: terminal row = display row + row_shift,
// terminal column = display column + column_shift. Centred in a larger window; in a window of
// fewer than 25 rows the shift is negative and the display's top rows lie above the window.
struct Placement {
  int rows = kRows;
  int columns = kColumns;
  int row_shift = 0;
  int column_shift = 0;
};
Placement place_display(int rows, int columns);

class FrameRenderer {
 public:
  explicit FrameRenderer(RenderOptions options);

  // The bytes that make the terminal show the display: every cell after invalidate(), else the
  // cells that changed since the last frame; the cursor placed, shaped and shown or hidden.
  // Empty when nothing changed.
  std::string frame(const Display& display);
  // The terminal no longer shows the last frame (start, a child program, a resize).
  void invalidate();
  // The window's size: where the next frames place the display. Everything is painted anew.
  void set_window(int rows, int columns);
  // A short centred message saying what window size is needed, for a window of rows x columns;
  // the next frame repaints everything.
  std::string size_message(int rows, int columns);

 private:
  void move_to(std::string& out, int row, int column);
  void set_attribute(std::string& out, std::uint8_t attribute);
  void put_cell(std::string& out, const Cell& cell);
  void place_cursor(std::string& out, const Display& display);
  void paint_surround(std::string& out, std::uint8_t border);
  void scroll_moved_rows(std::string& out, const Display& display);
  void paint_side_surround(std::string& out, int row);
  void paint_side_bands(std::string& out, int terminal_row) const;
  // The first display row that the window shows.
  int first_shown_row() const { return placement_.row_shift < 0 ? 1 - placement_.row_shift : 1; }

  RenderOptions options_;
  Placement placement_;
  std::array<std::string, 256> glyphs_;
  std::array<Cell, kRows * kColumns> shown_{};
  bool shown_valid_ = false;
  // Rows a scroll has blanked on the terminal in a colour the renderer does not know.
  std::array<bool, kRows> stale_{};
  // What the terminal is known to be in; unknown after invalidate().
  std::optional<std::uint8_t> attribute_;
  int row_ = 0;  // 0: cursor position unknown
  int column_ = 0;
  std::optional<bool> cursor_visible_;
  std::optional<CursorShape> cursor_shape_;
  // The border colour the surround is painted in; unknown after invalidate().
  std::optional<std::uint8_t> surround_;
};

}  // namespace platform::terminal
