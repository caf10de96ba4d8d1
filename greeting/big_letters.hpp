// Large letters drawn with the code page 437 blocks: each letter is a small picture of pixels,
// two pixel rows to a character row (the upper half block, the lower half block, the full block
// or a blank), so that a word five character rows high is built at compile time as the label
// texts of a screen.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace greeting {

// Pixel rows of a letter: 0-2 above the small letters (capitals, ascenders, the tilde), 3-7
// the small letters, 8-9 below the line.
inline constexpr std::size_t kPixelRows = 10;
inline constexpr std::size_t kBannerRows = kPixelRows / 2;
// Blank columns between two letters.
inline constexpr std::size_t kLetterGap = 1;

struct Glyph {
  char32_t letter;
  // '#' is a pixel drawn; every row of a letter has its width.
  std::array<std::string_view, kPixelRows> pixels;
};

// The letters of the greeting.
// clang-format off
inline constexpr Glyph kFont[] = {
    {U'\u00A1', {"", "#", "", "#", "#", "#", "#", "#", "", ""}},  // ¡
    {U'!', {"", "#", "#", "#", "#", "#", "", "#", "", ""}},
    {U'F', {"", "#####", "#....", "#....", "####.", "#....", "#....", "#....", "", ""}},
    {U'a', {"", "", "", ".###.", "....#", ".####", "#...#", ".####", "", ""}},
    {U'c', {"", "", "", ".####", "#....", "#....", "#....", ".####", "", ""}},
    {U'e', {"", "", "", ".###.", "#...#", "#####", "#....", ".####", "", ""}},
    {U'i', {"", ".#.", "", "##.", ".#.", ".#.", ".#.", "###", "", ""}},
    {U'l', {"", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###", "", ""}},
    {U'm', {"", "", "", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "", ""}},
    {U'n', {"", "", "", "####.", "#...#", "#...#", "#...#", "#...#", "", ""}},
    {U'\u00F1', {".##.#", "#.##.", "", "####.", "#...#", "#...#", "#...#", "#...#", "", ""}},  // ñ
    {U'o', {"", "", "", ".###.", "#...#", "#...#", "#...#", ".###.", "", ""}},
    {U'p', {"", "", "", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    {U's', {"", "", "", ".####", "#....", ".###.", "....#", "####.", "", ""}},
    {U'u', {"", "", "", "#...#", "#...#", "#...#", "#..##", ".##.#", "", ""}},
    {U'z', {"", "", "", "#####", "...#.", "..#..", ".#...", "#####", "", ""}},
};
// clang-format on

constexpr const Glyph& glyph(char32_t letter) {
  for (const Glyph& g : kFont)
    if (g.letter == letter) return g;
  throw "a letter of the greeting has no picture in kFont";  // a compile-time error
}

constexpr std::size_t glyph_width(const Glyph& g) {
  std::size_t width = 0;
  for (std::string_view row : g.pixels)
    width = row.size() > width ? row.size() : width;
  return width;
}

// Columns that the word takes, the gaps between its letters included.
constexpr std::size_t banner_width(std::u32string_view word) {
  std::size_t width = 0;
  for (char32_t letter : word)
    width += glyph_width(glyph(letter)) + kLetterGap;
  return width - kLetterGap;
}

constexpr bool pixel(const Glyph& g, std::size_t row, std::size_t column) {
  return column < g.pixels[row].size() && g.pixels[row][column] == '#';
}

// The word as kBannerRows texts of Width code page 437 characters.
template <std::size_t Width>
constexpr std::array<std::array<char, Width>, kBannerRows> banner(std::u32string_view word) {
  std::array<std::array<char, Width>, kBannerRows> rows{};
  for (auto& row : rows)
    row.fill(' ');
  std::size_t left = 0;
  for (char32_t letter : word) {
    const Glyph& g = glyph(letter);
    for (std::size_t row = 0; row < kBannerRows; ++row) {
      for (std::size_t column = 0; column < glyph_width(g); ++column) {
        const bool upper = pixel(g, 2 * row, column);
        const bool lower = pixel(g, 2 * row + 1, column);
        rows[row][left + column] = upper && lower ? '\xDB' : upper ? '\xDF' : lower ? '\xDC' : ' ';
      }
    }
    left += glyph_width(g) + kLetterGap;
  }
  return rows;
}

}  // namespace greeting
