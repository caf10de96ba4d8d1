// Attribute arithmetic of the screens.
#include "forms/colours.hpp"

#include "forms/screen.hpp"

namespace forms {

std::uint8_t with_flags(std::uint8_t colour, std::uint16_t flags) {
  if (flags & flag::kBlink) colour |= 0x80;
  if (flags & flag::kReverse) colour = swapped(colour);
  if (flags & flag::kIntensity) colour |= 0x08;
  return colour;
}

std::uint8_t selected_colour(std::uint8_t colour, std::uint8_t declared, std::uint16_t flags) {
  if (!(flags & flag::kSelectedReverse)) return declared;
  // The swap keeps intensity, so it is cleared afterwards: 0x1F (white on blue) gives 0x79, then
  // 0x71.
  std::uint8_t selected = swapped(colour) & static_cast<std::uint8_t>(~0x08);
  if (selected == colour) selected = swapped(selected);
  return selected;
}

std::uint8_t override_attribute(int foreground, int background) {
  // The % of C++ keeps the sign, so 16 is added to bring negative numbers into 0 to 15: -1 gives
  // 15. Foregrounds 16 to 31 are the same colours blinking: 20 on 9 gives 4 + 128 + 16 = 0x94.
  const int fg = ((foreground % 16) + 16) % 16;
  const int blink = (foreground >> 4) & 1;
  const int bg = ((background % 8) + 8) % 8;
  return static_cast<std::uint8_t>(fg + 128 * blink + 16 * bg);
}

std::uint8_t monochrome(std::uint8_t attr) {
  const std::uint8_t kept = attr & 0x88;
  const std::uint8_t other = attr & 0x77;
  const int foreground = other & 0x07;
  const int background = other >> 4;
  if (other == 0x01) return kept | 0x01;  // underline
  if (background == 7) return kept | 0x70;
  if (!(attr & 0x08)) {
    if (foreground == background) return kept;  // invisible
    // Black on a colour becomes reverse video: 0x30 gives 0x70. With intensity set this is passed
    // by, and 0x38 gives 0x0F.
    if (foreground == 0) return kept | 0x70;
  }
  return kept | 0x07;
}

}  // namespace forms
