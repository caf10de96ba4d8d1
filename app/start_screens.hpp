// The two windows of the daily alert: the red alert window shown while the tune plays, and the
// whole-display window that keeps the screen while the greeting program runs.
#pragma once

#include <array>
#include <cstdint>

#include "forms/screen.hpp"

namespace app {

namespace start_screens_detail {
using forms::Element;
using forms::Kind;

inline constexpr std::int8_t kSides = 1;

// Frame in code page 437: ╔ ═ ╗ ║ ╚ ╝, run-length coded (0xFF, character, count). The texts of
// row 4 read "En el día de hoy, dd/mm/yy, hay aniversarios marcados" (í is 0xA1).
// clang-format off
inline constexpr Element kAlertElements[] = {
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 1, .column = 1, .colour = 0xCF, .text = "\xC9\xFF\xCD\x3C\xBB"},
    {.kind = Kind::REPEAT_GROUP, .row = 2, .column = 1, .down = 5, .across = 1, .row_step = 1},
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 2, .column = 1, .colour = 0xCF, .text = "\xBA\xFF \x3C\xBA", .group = kSides},
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 7, .column = 1, .colour = 0xCF, .text = "\xC8\xFF\xCD\x3C\xBC"},
    {.kind = Kind::AREA, .row = 2, .column = 2, .colour = 0x4F, .rows = 5, .columns = 59},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 4, .column = 6, .colour = 0x4F, .text = "En el d"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 4, .column = 13, .colour = 0x4F, .text = "\xA1"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 4, .column = 14, .colour = 0x4F, .text = "a de hoy,"},
    {.kind = Kind::PICTURE_FIELD, .row = 4, .column = 24, .colour = 0x4F, .picture = values::kDatePicture8, .name = "ALERT_DATE"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 4, .column = 32, .colour = 0x4F, .text = ", hay aniversarios marcados"},
};
// clang-format on

static_assert(kAlertElements[kSides].kind == Kind::REPEAT_GROUP);
}  // namespace start_screens_detail

// 7 rows by 62 columns at row 10, column 11, bright white on red, blinking.
inline constexpr forms::Screen ALERT_WINDOW{.name = "ALERT_WINDOW",
                                            .colour = 0xCF,
                                            .rows = 7,
                                            .columns = 62,
                                            .top = 10,
                                            .left = 11,
                                            .elements = start_screens_detail::kAlertElements};

inline constexpr int kAlertDate =
    forms::element_index(start_screens_detail::kAlertElements, "ALERT_DATE");

// The whole display as a window that is not cleared and has no elements: opening it saves the
// display, closing it puts the display back.
inline constexpr forms::Screen HOLD_SCREEN{
    .name = "HOLD_SCREEN", .flags = 0x0010, .rows = 25, .columns = 80, .top = 1, .left = 1};

// The alert tune: frequency in Hz and duration in hundredths of a second, played back to back.
struct Tone {
  int frequency;
  int hundredths;
};
inline constexpr std::array<Tone, 4> ALERT_TUNE = {{{1300, 40}, {850, 30}, {600, 20}, {1000, 250}}};

}  // namespace app
