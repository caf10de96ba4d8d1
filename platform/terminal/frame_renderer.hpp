// Turns the 25 x 80 cell display into the bytes that show it on a terminal: code page 437 as
// UTF-8 (or as font slots on a Linux console whose font is in code page 437 order), PC colours as
// SGR colours, and only what changed since the last frame. Pure: it only builds byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.hpp"

namespace platform::terminal {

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

class FrameRenderer {
 public:
  explicit FrameRenderer(RenderOptions options);

  // The bytes that make the terminal show the display: every cell after invalidate(), else the
  // cells that changed since the last frame; the cursor placed, shaped and shown or hidden.
  // Empty when nothing changed.
  std::string frame(const Display& display);
  // The terminal no longer shows the last frame (start, a child program, a resize).
  void invalidate();
  // A short centred message saying what window size is needed, for a window of rows x columns;
  // the next frame repaints everything.
  std::string size_message(int rows, int columns);

 private:
  void move_to(std::string& out, int row, int column);
  void set_attribute(std::string& out, std::uint8_t attribute);
  void put_cell(std::string& out, const Cell& cell);
  void place_cursor(std::string& out, const Display& display);

  RenderOptions options_;
  std::array<std::string, 256> glyphs_;
  std::array<Cell, kRows * kColumns> shown_{};
  bool shown_valid_ = false;
  // What the terminal is known to be in; unknown after invalidate().
  std::optional<std::uint8_t> attribute_;
  int row_ = 0;  // 0: cursor position unknown
  int column_ = 0;
  std::optional<bool> cursor_visible_;
  std::optional<CursorShape> cursor_shape_;
};

}  // namespace platform::terminal
