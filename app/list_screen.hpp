// The program's main window as data: the title box with today's date, the twelve-line list
// area with its top bar, and the key help. Columns 1-7 and 74-79 of the window are not drawn,
// so the black display beneath shows through on both sides.
#pragma once

#include <cstdint>

#include "forms/screen.hpp"

namespace app {

namespace list_screen_detail {
using forms::Element;
using forms::Kind;

inline constexpr std::int8_t kUpperSides = 6;
inline constexpr std::int8_t kLowerSides = 9;

constexpr Element text(std::uint8_t row, std::uint8_t column, std::uint8_t colour,
                       std::string_view value) {
  return {.kind = Kind::LABEL,
          .flags = 0x0020,
          .row = row,
          .column = column,
          .colour = colour,
          .text = value};
}

constexpr Element frame(std::uint8_t row, std::string_view value,
                        std::int8_t group = forms::kNoGroup) {
  return {.kind = Kind::LABEL,
          .flags = 0x00A0,
          .row = row,
          .column = 9,
          .colour = 0x1E,
          .text = value,
          .group = group};
}

constexpr Element rows_of(std::uint8_t row, std::uint8_t down) {
  return {.kind = Kind::REPEAT_GROUP,
          .row = row,
          .column = 9,
          .down = down,
          .across = 1,
          .row_step = 1};
}

constexpr Element screen_string(std::uint8_t row, std::uint8_t column, std::uint8_t colour,
                                std::uint8_t width, std::string_view name) {
  return {.kind = Kind::SCREEN_STRING,
          .row = row,
          .column = column,
          .colour = colour,
          .width = width,
          .name = name};
}

// Frame in code page 437: ╔ ═ ╦ ╗ ║ ╠ ╩ ╣ ─ ╚ ╝, run-length coded (0xFF, character, count).
// clang-format off
inline constexpr Element kListElements[] = {
    // Plain blue margins; the box's sides are drawn over columns 9 and 72.
    {.kind = Kind::AREA, .row = 1, .column = 8, .colour = 0x11, .rows = 23, .columns = 2},
    {.kind = Kind::AREA, .row = 1, .column = 72, .colour = 0x11, .rows = 23, .columns = 2},
    frame(1, "\xC9\xFF\xCD\x04\xCB\xFF\xCD\x39\xBB"),
    frame(2, "\xBA\xFF \x04\xBA\xFF \x39\xBA"),
    frame(3, "\xCC\xFF\xCD\x04\xCA\xFF\xCD\x39\xB9"),
    frame(18, "\xBA\xFF\xC4\x3E\xBA"),
    rows_of(4, 14),
    frame(4, "\xBA\xFF \x3E\xBA", kUpperSides),
    frame(23, "\xC8\xFF\xCD\x3E\xBC"),
    rows_of(19, 4),
    frame(19, "\xBA\xFF \x3E\xBA", kLowerSides),
    text(2, 11, 0x1E, "KX"),
    text(2, 35, 0x1B, "             "),
    text(2, 35, 0x1B, "ANIVERSARIOS"),
    text(2, 54, 0x17, "Hoy es"),
    {.kind = Kind::PICTURE_FIELD, .row = 2, .column = 61, .colour = 0x17, .picture = values::kDatePicture10, .name = "TODAY_FIELD"},
    // The top line is one black-on-grey bar: the two fields and the three blanks between them.
    screen_string(5, 14, 0x70, 11, "TOP_DAY"),
    text(5, 25, 0x70, "   "),
    screen_string(5, 28, 0x70, 40, "TOP_TEXT"),
    screen_string(16, 14, 0x17, 11, "BOTTOM_DAY"),
    screen_string(16, 28, 0x17, 40, "BOTTOM_TEXT"),
    // Key help: key names bright, í is 0xA1.
    text(19, 12, 0x1F, "Shft-Esc"),
    text(19, 23, 0x1A, "Aborta"),
    text(19, 30, 0x1A, "y Sale"),
    text(19, 45, 0x1F, "Up Arrow"),
    text(19, 57, 0x17, "Scroll arriba"),
    text(20, 12, 0x1F, "Ctrl-Enter"),
    text(20, 23, 0x1E, "Graba y Sale "),
    text(20, 45, 0x1F, "Down Arrow"),
    text(20, 57, 0x17, "Scroll abajo"),
    text(21, 12, 0x1F, "Ins"),
    text(21, 16, 0x17, "Inserta un nuevo registro"),
    text(21, 45, 0x1B, "---> F10"),
    text(21, 55, 0x1B, "Calendario"),
    text(22, 12, 0x1F, "Enter"),
    text(22, 18, 0x17, "Corrige"),
    text(22, 29, 0x1B, " F1: Ayuda  "),
    text(22, 43, 0x1F, "Del"),
    text(22, 47, 0x17, "Borra la l"),
    text(22, 57, 0x17, "\xA1"),
    text(22, 58, 0x17, "nea superior"),
};
// clang-format on

static_assert(kListElements[kUpperSides].kind == Kind::REPEAT_GROUP);
static_assert(kListElements[kLowerSides].kind == Kind::REPEAT_GROUP);
}  // namespace list_screen_detail

// 23 rows by 79 columns at row 3, column 2, light grey on blue. The window is not cleared when
// it opens (0x0010): only its elements paint it, from the blue margins inwards.
inline constexpr forms::Screen LIST_SCREEN{.name = "LIST_SCREEN",
                                           .flags = 0x0010,
                                           .colour = 0x17,
                                           .rows = 23,
                                           .columns = 79,
                                           .top = 3,
                                           .left = 2,
                                           .help = "AGEN_HLP",
                                           .elements = list_screen_detail::kListElements};

inline constexpr int kTodayField =
    forms::element_index(list_screen_detail::kListElements, "TODAY_FIELD");
inline constexpr int kTopDay = forms::element_index(list_screen_detail::kListElements, "TOP_DAY");
inline constexpr int kTopText = forms::element_index(list_screen_detail::kListElements, "TOP_TEXT");
inline constexpr int kBottomDay =
    forms::element_index(list_screen_detail::kListElements, "BOTTOM_DAY");
inline constexpr int kBottomText =
    forms::element_index(list_screen_detail::kListElements, "BOTTOM_TEXT");

// LIST_AREA in display coordinates: window rows 5-16, columns 14-66 (screen rows 7-18, columns
// 15-67), the rectangle that scrolls by one line as the list moves.
inline constexpr int kListAreaRow = 7;
inline constexpr int kListAreaColumn = 15;
inline constexpr int kListAreaRows = 12;
inline constexpr int kListAreaColumns = 53;

}  // namespace app
