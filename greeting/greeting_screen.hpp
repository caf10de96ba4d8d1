// The greeting as data: a blue 80 x 25 window with a double frame, "¡Feliz cumpleaños!" in
// large yellow letters on two lines, the texts of today's birthdays below them, today's date and
// the key hint at the bottom.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "forms/screen.hpp"
#include "greeting/big_letters.hpp"

namespace greeting {

namespace greeting_screen_detail {
using forms::Element;
using forms::Kind;

inline constexpr std::u32string_view kFirstWord = U"\u00A1Feliz";
inline constexpr std::u32string_view kSecondWord = U"cumplea\u00F1os!";
inline constexpr std::size_t kFirstWidth = banner_width(kFirstWord);
inline constexpr std::size_t kSecondWidth = banner_width(kSecondWord);
inline constexpr auto kFirstBanner = banner<kFirstWidth>(kFirstWord);
inline constexpr auto kSecondBanner = banner<kSecondWidth>(kSecondWord);

inline constexpr std::uint8_t kLetters = 0x1E;  // yellow on blue
inline constexpr std::uint8_t kFrame = 0x1B;    // light cyan on blue
inline constexpr std::uint8_t kTexts = 0x1F;    // bright white on blue
inline constexpr std::uint8_t kHint = 0x17;     // light grey on blue
inline constexpr std::int8_t kSides = 1;

// One row of a word's letters, centred on the 80 columns.
template <std::size_t Width>
constexpr Element letters(std::uint8_t row, const std::array<char, Width>& text) {
  return {.kind = Kind::LABEL,
          .flags = forms::flag::kShow,
          .row = row,
          .column = static_cast<std::uint8_t>((80 - Width) / 2 + 1),
          .colour = kLetters,
          .text = std::string_view(text.data(), Width)};
}

constexpr Element text(std::uint8_t row, std::uint8_t column, std::uint8_t colour,
                       std::string_view value) {
  return {.kind = Kind::LABEL,
          .flags = forms::flag::kShow,
          .row = row,
          .column = column,
          .colour = colour,
          .text = value};
}

// A note's text, centred: 38 characters from column 22.
constexpr Element note_line(std::uint8_t row, std::string_view name) {
  return {.kind = Kind::SCREEN_STRING,
          .row = row,
          .column = 22,
          .colour = kTexts,
          .width = 38,
          .name = name};
}

// Frame in code page 437: ╔ ═ ╗ ║ ╚ ╝ ─, run-length coded (0xFF, character, count). The texts
// read "Hoy es" and "Pulse una tecla para seguir".
// clang-format off
inline constexpr Element kGreetingElements[] = {
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 1, .column = 1, .colour = kFrame, .text = "\xC9\xFF\xCD\x4E\xBB"},
    {.kind = Kind::REPEAT_GROUP, .row = 2, .column = 1, .down = 21, .across = 1, .row_step = 1},
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 2, .column = 1, .colour = kFrame, .text = "\xBA\xFF \x4E\xBA", .group = kSides},
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 23, .column = 1, .colour = kFrame, .text = "\xC8\xFF\xCD\x4E\xBC"},
    letters(2, kFirstBanner[0]),
    letters(3, kFirstBanner[1]),
    letters(4, kFirstBanner[2]),
    letters(5, kFirstBanner[3]),
    letters(6, kFirstBanner[4]),
    letters(8, kSecondBanner[0]),
    letters(9, kSecondBanner[1]),
    letters(10, kSecondBanner[2]),
    letters(11, kSecondBanner[3]),
    letters(12, kSecondBanner[4]),
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 13, .column = 20, .colour = kFrame, .text = "\xFF\xC4\x2A"},
    note_line(14, "NOTE_1"),
    note_line(15, "NOTE_2"),
    note_line(16, "NOTE_3"),
    note_line(17, "NOTE_4"),
    note_line(18, "NOTE_5"),
    note_line(19, "NOTE_6"),
    note_line(20, "NOTE_7"),
    text(22, 3, kHint, "Hoy es"),
    {.kind = Kind::PICTURE_FIELD, .row = 22, .column = 10, .colour = kHint, .picture = values::kDatePicture10, .name = "TODAY"},
    text(22, 51, kHint, "Pulse una tecla para seguir"),
};
// clang-format on

static_assert(kGreetingElements[kSides].kind == Kind::REPEAT_GROUP);
static_assert(kFirstWidth <= 78 && kSecondWidth <= 78, "each word fits inside the frame");
}  // namespace greeting_screen_detail

// The display below its two top rows, blue: those rows stay black as on every screen of the
// program, so that a window of 80 x 23 or 24 shows the whole greeting.
inline constexpr forms::Screen GREETING_SCREEN{
    .name = "GREETING_SCREEN",
    .colour = 0x1F,
    .rows = 23,
    .columns = 80,
    .top = 3,
    .left = 1,
    .elements = greeting_screen_detail::kGreetingElements};

// The lines that show the texts of today's birthdays, top first.
inline constexpr std::array<int, 7> kNoteLines = {
    forms::element_index(greeting_screen_detail::kGreetingElements, "NOTE_1"),
    forms::element_index(greeting_screen_detail::kGreetingElements, "NOTE_2"),
    forms::element_index(greeting_screen_detail::kGreetingElements, "NOTE_3"),
    forms::element_index(greeting_screen_detail::kGreetingElements, "NOTE_4"),
    forms::element_index(greeting_screen_detail::kGreetingElements, "NOTE_5"),
    forms::element_index(greeting_screen_detail::kGreetingElements, "NOTE_6"),
    forms::element_index(greeting_screen_detail::kGreetingElements, "NOTE_7"),
};
inline constexpr int kTodayField =
    forms::element_index(greeting_screen_detail::kGreetingElements, "TODAY");

// The birthday song: frequency in Hz (0 a rest) and duration in hundredths of a second, about
// 11 seconds in all. Each note is cut by a short rest so that two equal notes are heard as two.
struct Note {
  int frequency;
  int hundredths;
};
inline constexpr int kRestHundredths = 6;  // one timer period
// clang-format off
inline constexpr Note BIRTHDAY_SONG[] = {
    {392, 28}, {392, 11}, {440, 39}, {392, 39}, {523, 39}, {494, 83},  // G G A G C B
    {392, 28}, {392, 11}, {440, 39}, {392, 39}, {587, 39}, {523, 83},  // G G A G D C
    {392, 28}, {392, 11}, {784, 39}, {659, 39}, {523, 39}, {494, 39}, {440, 83},  // G G G E C B A
    {698, 28}, {698, 11}, {659, 39}, {523, 39}, {587, 39}, {523, 83},  // F F E C D C
};
// clang-format on

}  // namespace greeting
