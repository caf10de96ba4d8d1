// The month calendar of F10: its growing cyan rectangle, the calendar window with its 6 x 7 day
// grid, and CALENDAR, which pages by month and year until Enter or Esc. It reads and changes no
// note; it leaves its own alert keys in force when it returns.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "forms/form_service.hpp"
#include "forms/screen.hpp"

namespace app {

namespace calendar_detail {
using forms::Element;
using forms::Kind;
// Every calendar window has its top left corner here.
inline constexpr std::uint8_t kTop = 4;
inline constexpr std::uint8_t kLeft = 46;
// Opening steps 1 to 4 and the calendar window: colour of the screen beneath (0x0001), not
// cleared (0x0010), copy of the display kept for the shadows (0x8000).
inline constexpr std::uint16_t kStepFlags = 0x8051;

constexpr Element cyan_block(std::uint8_t row, std::uint8_t column, std::uint8_t rows,
                             std::uint8_t columns) {
  return {.kind = Kind::AREA,
          .flags = 0x0040,
          .row = row,
          .column = column,
          .colour = 0x30,
          .rows = rows,
          .columns = columns};
}

inline constexpr Element kStep1[] = {cyan_block(7, 14, 1, 3)};
inline constexpr Element kStep2[] = {cyan_block(6, 12, 3, 7)};
inline constexpr Element kStep3[] = {cyan_block(5, 8, 5, 15)};
inline constexpr Element kStep4[] = {cyan_block(3, 4, 9, 23)};

// Steps 1 to 4: a 13 x 29 window that keeps the display beneath and paints one more cyan block.
constexpr forms::Screen growing_step(std::string_view name, std::span<const Element> block) {
  return {.name = name,
          .flags = kStepFlags,
          .rows = 13,
          .columns = 29,
          .top = kTop,
          .left = kLeft,
          .border = 0,
          .elements = block};
}

// Positions of the repeat groups in the table below (checked after it).
inline constexpr std::int8_t kUpperSides = 5;
inline constexpr std::int8_t kRules = 7;
inline constexpr std::int8_t kGridSides = 9;
inline constexpr std::int8_t kDayGrid = 20;

// Code page 437 frame characters: ┌ ─ ┐ ├ ┤ │ └ ┘, run-length coded (0xFF, character, count).
// clang-format off
inline constexpr Element kCalendarElements[] = {
    {.kind = Kind::AREA, .flags = 0x0050, .row = 2, .column = 30, .colour = 0x08, .rows = 13, .columns = 2},  // right shadow
    {.kind = Kind::AREA, .flags = 0x0040, .row = 1, .column = 1, .colour = 0x30, .rows = 13, .columns = 29},  // background
    {.kind = Kind::AREA, .flags = 0x0050, .row = 15, .column = 3, .colour = 0x08, .rows = 1, .columns = 29},  // bottom shadow
    {.kind = Kind::AREA, .flags = 0x0040, .row = 14, .column = 1, .colour = 0x3E, .rows = 1, .columns = 29},  // status bar
    {.kind = Kind::LABEL, .flags = 0x00E0, .row = 1, .column = 1, .colour = 0x3F, .text = "\xDA\xFF\xC4\x1B\xBF"},
    {.kind = Kind::REPEAT_GROUP, .row = 2, .column = 1, .down = 2, .across = 1, .row_step = 1},
    {.kind = Kind::LABEL, .flags = 0x00E0, .row = 2, .column = 1, .colour = 0x3F, .text = "\xB3\xFF \x1B\xB3", .group = kUpperSides},
    {.kind = Kind::REPEAT_GROUP, .row = 4, .column = 1, .down = 2, .across = 1, .row_step = 7},
    {.kind = Kind::LABEL, .flags = 0x00E0, .row = 4, .column = 1, .colour = 0x3F, .text = "\xC3\xFF\xC4\x1B\xB4", .group = kRules},
    {.kind = Kind::REPEAT_GROUP, .row = 5, .column = 1, .down = 6, .across = 1, .row_step = 1},
    {.kind = Kind::LABEL, .flags = 0x00E0, .row = 5, .column = 1, .colour = 0x3F, .text = "\xB3\xFF \x1B\xB3", .group = kGridSides},
    {.kind = Kind::LABEL, .flags = 0x00E0, .row = 12, .column = 1, .colour = 0x3F, .text = "\xB3\xFF \x1B\xB3"},
    {.kind = Kind::LABEL, .flags = 0x00E0, .row = 13, .column = 1, .colour = 0x3F, .text = "\xC0\xFF\xC4\x1B\xD9"},
    // Day headings: Sunday in red, the others in the colour beneath (é is 0x82, á is 0xA0).
    {.kind = Kind::LABEL, .flags = 0x0060, .row = 3, .column = 2, .colour = 0x34, .text = "Dom"},
    {.kind = Kind::LABEL, .flags = 0x0061, .row = 3, .column = 6, .colour = 0x30, .text = "Lun Mar Mi\x82 Jue Vie S\xA0" "b"},
    {.kind = Kind::LABEL, .flags = 0x0061, .row = 12, .column = 2, .colour = 0x30, .text = "Esc, PgUp, PgDn,^PgUp,^PgDn"},
    {.kind = Kind::LABEL, .flags = 0x0060, .row = 14, .column = 2, .colour = 0x3E, .text = "Memoria libre: "},
    {.kind = Kind::LABEL, .flags = 0x0060, .row = 14, .column = 25, .colour = 0x3E, .text = "Bytes"},
    {.kind = Kind::PICTURE_FIELD, .flags = 0x0040, .row = 14, .column = 17, .colour = 0x3E, .picture = values::kMemoryPicture, .name = "FREE_MEMORY"},
    {.kind = Kind::SCREEN_STRING, .flags = 0x0040, .row = 2, .column = 9, .colour = 0x3E, .width = 14, .name = "CAL_TITLE"},
    // The grid: cell e lies in week row (e - 1) mod 6 and weekday column (e - 1) div 6.
    {.kind = Kind::REPEAT_GROUP, .row = 5, .column = 3, .down = 6, .across = 7, .row_step = 1, .column_step = 4, .variable = 0, .name = "DAY_GRID"},
    {.kind = Kind::POINT_FIELD, .flags = 0x0101, .row = 5, .column = 3, .colour = 0x30, .rows = 1, .columns = 2, .selected = 0x3E, .variable = 0, .group = kDayGrid, .name = "DAY_BAR"},
    {.kind = Kind::PICTURE_FIELD, .flags = 0x0040, .row = 5, .column = 3, .colour = 0x30, .picture = values::kDayNumberPicture, .group = kDayGrid, .name = "DAY_CELL"},
};
// clang-format on

static_assert(kCalendarElements[kUpperSides].kind == Kind::REPEAT_GROUP);
static_assert(kCalendarElements[kRules].kind == Kind::REPEAT_GROUP);
static_assert(kCalendarElements[kGridSides].kind == Kind::REPEAT_GROUP);
static_assert(forms::element_index(kCalendarElements, "DAY_GRID") == kDayGrid);
}  // namespace calendar_detail

// The five windows opened before the calendar, each a larger cyan block around the middle of
// the calendar's place, so that the rectangle is seen growing.
inline constexpr forms::Screen OPENING_STEPS[] = {
    calendar_detail::growing_step("OPENING_STEP_1", calendar_detail::kStep1),
    calendar_detail::growing_step("OPENING_STEP_2", calendar_detail::kStep2),
    calendar_detail::growing_step("OPENING_STEP_3", calendar_detail::kStep3),
    calendar_detail::growing_step("OPENING_STEP_4", calendar_detail::kStep4),
    {.name = "OPENING_STEP_5",
     .flags = 0x0040,
     .colour = 0x30,
     .rows = 13,
     .columns = 28,
     .top = calendar_detail::kTop,
     .left = calendar_detail::kLeft},
};

// The calendar window: frame, headings, key line, status bar with the free memory, the title
// and the day grid with its selection bar. It is not cleared: its elements paint it.
inline constexpr forms::Screen CAL_SCREEN{.name = "CAL_SCREEN",
                                          .flags = calendar_detail::kStepFlags,
                                          .rows = 15,
                                          .columns = 31,
                                          .top = calendar_detail::kTop,
                                          .left = calendar_detail::kLeft,
                                          .border = 0,
                                          .elements = calendar_detail::kCalendarElements};

inline constexpr int kFreeMemory =
    forms::element_index(calendar_detail::kCalendarElements, "FREE_MEMORY");
inline constexpr int kCalTitle =
    forms::element_index(calendar_detail::kCalendarElements, "CAL_TITLE");
inline constexpr int kDayCell =
    forms::element_index(calendar_detail::kCalendarElements, "DAY_CELL");

// CELL_MAP[k - 1] is the grid element of week-order cell k (k = 1..42 runs along week 1 from
// Sunday to Saturday, then week 2, ...).
inline constexpr std::array<std::uint8_t, 42> CELL_MAP = [] {
  std::array<std::uint8_t, 42> map{};
  for (int k = 1; k <= 42; ++k)
    map[k - 1] = static_cast<std::uint8_t>(6 * ((k - 1) % 7) + (k - 1) / 7 + 1);
  return map;
}();

// Month names of the calendar's title, MONTH_NAMES[month - 1].
inline constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "ENERO", "FEBRERO", "MARZO",     "ABRIL",   "MAYO",      "JUNIO",
    "JULIO", "AGOSTO",  "SETIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

// Shows today's month with the bar on today, pages by month (PgUp, PgDn) and year (Ctrl-PgUp,
// Ctrl-PgDn), Ctrl-Home goes back to today's month; Enter or Esc close every calendar window and
// return. The alert list then holds Ctrl-Home, Esc, Enter and Ctrl-Enter.
void CALENDAR(forms::FormService& forms);

}  // namespace app
