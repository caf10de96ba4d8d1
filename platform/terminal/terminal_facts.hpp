// What the program decides from the environment about the terminal it runs in: the colour mode
// (NO_COLOR, COLORTERM, TERM), whether it is the Linux console, the lone-Esc wait (ESCDELAY),
// and whether the console font is
// in code page 437 order. Pure functions of the values given, so each rule is tested alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal/frame_renderer.hpp"

namespace platform::terminal {

// NO_COLOR set (to anything but the empty text) or a terminal with fewer than 8 colours gives
// the monochrome looks; COLORTERM "truecolor" or "24bit" the exact palette; else 16 colours.
ColourMode colour_mode(const std::optional<std::string>& term,
                       const std::optional<std::string>& colorterm,
                       const std::optional<std::string>& no_color);

// TERM names a terminal with fewer than 8 colours: none or empty, "dumb", the DEC VT terminals
// ("vt52", "vt100", "vt220" ...; not "vte"), and the monochrome variants ("-m", "-mono").
bool monochrome_terminal(std::string_view term);

// TERM names the Linux console ("linux", "linux-16color" ...).
bool linux_console(const std::optional<std::string>& term);

// The lone-Esc wait in milliseconds from ESCDELAY, read as ncurses reads it (a decimal number
// of milliseconds); the default when it is unset, empty or no number, at most a minute.
int esc_delay_ms(const std::optional<std::string>& escdelay, int default_ms);

// One entry of a console font's Unicode map: a character and the font slot showing it.
struct FontSlot {
  std::uint16_t unicode;
  std::uint16_t slot;
};

// The font is in code page 437 order when nearly every code page 437 character it maps sits in
// the slot of its code page 437 byte (a few differences are allowed for fonts that also map
// look-alike characters to a slot).
bool font_in_cp437_order(std::span<const FontSlot> map);

}  // namespace platform::terminal
