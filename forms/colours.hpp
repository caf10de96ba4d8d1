// Attribute arithmetic of the screens: the blink, reverse and intensity flags, the selected
// colour of a field, the colour override's attribute and the monochrome mapping.
#pragma once

#include <cstdint>

namespace forms {

// Foreground (bits 0-2) and background (bits 4-6) swapped; intensity and blink stay.
constexpr std::uint8_t swapped(std::uint8_t attr) {
  return static_cast<std::uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

// The colour with the blink (0x0002), reverse (0x0004) and intensity (0x0008) flags applied.
std::uint8_t with_flags(std::uint8_t colour, std::uint16_t flags);

// A field's selected colour: with flag 0x0040 its colour swapped with intensity cleared (and
// swapped once more when that gives the colour itself), otherwise the declared one.
std::uint8_t selected_colour(std::uint8_t colour, std::uint8_t declared, std::uint16_t flags);

// The attribute of SET_COLOURS' override.
std::uint8_t override_attribute(int foreground, int background);

// The attribute as a monochrome display shows it; blink and intensity stay.
std::uint8_t monochrome(std::uint8_t attr);

}  // namespace forms
