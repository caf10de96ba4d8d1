// The windows of the start: the red alert window shown while the tune plays, the whole-display
// window that keeps the screen while the greeting program runs, and the box that offers the
// notes of a run closed from outside.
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

namespace start_screens_detail {
inline constexpr std::int8_t kKeptSides = 1;
inline constexpr std::uint8_t kChoiceSlot = 0;

// Frame in code page 437 as the alert's; the texts read "Las notas de una sesión que se cerró sin
// grabar / quedaron en AGENDO.SAV el dd/mm/yy a las hh:mm." and "¿Qué hago con ellas?" (ó is
// 0xA2, á 0xA0, é 0x82, ¿ 0xA8). The answers are the choice's items, each beside what it does.
// clang-format off
inline constexpr Element kInterruptedElements[] = {
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 1, .column = 1, .colour = 0x47, .text = "\xC9\xFF\xCD\x3A\xBB"},
    {.kind = Kind::REPEAT_GROUP, .row = 2, .column = 1, .down = 12, .across = 1, .row_step = 1},
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 2, .column = 1, .colour = 0x47, .text = "\xBA\xFF \x3A\xBA", .group = kKeptSides},
    {.kind = Kind::LABEL, .flags = 0x00A0, .row = 14, .column = 1, .colour = 0x47, .text = "\xC8\xFF\xCD\x3A\xBC"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 2, .column = 21, .colour = 0x4F, .text = "SESION INTERRUMPIDA"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 4, .column = 4, .colour = 0x47, .text = "Las notas de una sesi\xA2n que se cerr\xA2 sin grabar"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 5, .column = 4, .colour = 0x47, .text = "quedaron en AGENDO.SAV el"},
    {.kind = Kind::PICTURE_FIELD, .row = 5, .column = 30, .colour = 0x47, .picture = values::kDatePicture8, .name = "KEPT_DATE"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 5, .column = 39, .colour = 0x47, .text = "a las"},
    {.kind = Kind::SCREEN_STRING, .row = 5, .column = 45, .colour = 0x47, .width = 5, .name = "KEPT_TIME"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 5, .column = 50, .colour = 0x47, .text = "."},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 7, .column = 17, .colour = 0x47, .text = "la lista ser\xA0 la de esas notas; Ctrl-Enter"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 8, .column = 17, .colour = 0x47, .text = "las graba en AGENDO.FIL"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 9, .column = 17, .colour = 0x47, .text = "la lista es la de AGENDO.FIL; la pregunta"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 10, .column = 17, .colour = 0x47, .text = "vuelve al empezar la pr\xA2xima vez"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 11, .column = 17, .colour = 0x47, .text = "se borra AGENDO.SAV"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 13, .column = 4, .colour = 0x47, .text = "\xA8Qu\x82 hago con ellas?"},
    {.kind = Kind::LABEL, .flags = 0x0020, .row = 13, .column = 38, .colour = 0x4E, .text = "Enter: elegir"},
    // The answer's first letter; the bar wraps round, so that only Enter (or a key of the alert
    // list) ends the choice.
    {.kind = Kind::CHOICE_FIELD, .flags = 0x0101, .row = 13, .column = 26, .colour = 0x47, .picture = values::text_picture(9), .selected = 0x4F, .variable = kChoiceSlot, .name = "KEPT_MENU"},
    {.kind = Kind::CHOICE_ITEM, .flags = 0x0061, .row = 7, .column = 6, .colour = 0x47, .text = "TOMARLAS", .selected = 0x74},
    {.kind = Kind::CHOICE_ITEM, .flags = 0x0061, .row = 9, .column = 6, .colour = 0x47, .text = "DEJARLAS", .selected = 0x74},
    {.kind = Kind::CHOICE_ITEM, .flags = 0x0061, .row = 11, .column = 6, .colour = 0x47, .text = "BORRARLAS", .selected = 0x74},
};
// clang-format on

static_assert(kInterruptedElements[kKeptSides].kind == Kind::REPEAT_GROUP);
inline constexpr int kKeptMenu = forms::element_index(kInterruptedElements, "KEPT_MENU");
}  // namespace start_screens_detail

// The box of the next start when a run closed from outside kept its notes in AGENDO.SAV: when
// they were kept, and the three answers. 14 rows by 60 columns at row 6, column 11, light grey
// on red as the note form.
inline constexpr forms::Screen INTERRUPTED_WINDOW{
    .name = "INTERRUPTED_WINDOW",
    .colour = 0x47,
    .rows = 14,
    .columns = 60,
    .top = 6,
    .left = 11,
    .elements = start_screens_detail::kInterruptedElements};

inline constexpr int kKeptDate =
    forms::element_index(start_screens_detail::kInterruptedElements, "KEPT_DATE");
inline constexpr int kKeptTime =
    forms::element_index(start_screens_detail::kInterruptedElements, "KEPT_TIME");
// What the choice stores: its items' first letters.
inline constexpr char kTakeThem = 'T';
inline constexpr char kLeaveThem = 'D';
inline constexpr char kDiscardThem = 'B';
static_assert(start_screens_detail::kInterruptedElements[start_screens_detail::kKeptMenu + 1]
                  .text[0] == kTakeThem);
static_assert(start_screens_detail::kInterruptedElements[start_screens_detail::kKeptMenu + 2]
                  .text[0] == kLeaveThem);
static_assert(start_screens_detail::kInterruptedElements[start_screens_detail::kKeptMenu + 3]
                  .text[0] == kDiscardThem);

// The alert tune: frequency in Hz and duration in hundredths of a second, played back to back.
struct Tone {
  int frequency;
  int hundredths;
};
inline constexpr std::array<Tone, 4> ALERT_TUNE = {{{1300, 40}, {850, 30}, {600, 20}, {1000, 250}}};

}  // namespace app
