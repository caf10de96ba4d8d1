// The note form "ENTRE UNA NOTA" as data: its red window, its frame and labels and its five
// fields (date as mm/dd, kind, note, comment, the completion prompt).
#pragma once

#include <cstdint>

#include "forms/screen.hpp"

namespace app {

namespace note_form_detail {
using forms::Element;
using forms::Kind;

// Slots of the variables the form's fields edit, as given to OPEN_SCREEN.
inline constexpr std::uint8_t kMmddSlot = 0;
inline constexpr std::uint8_t kKindSlot = 1;
inline constexpr std::uint8_t kTextSlot = 2;
inline constexpr std::uint8_t kCommentSlot = 3;
inline constexpr std::int8_t kFrameSides = 1;

// Frame in code page 437: ╔ ═ ╗ ║ ╚ ╝, run-length coded (0xFF, character, count).
// clang-format off
inline constexpr Element kNoteFormElements[] = {
    {.kind = Kind::LABEL, .flags = 0x00E1, .row = 1, .column = 1, .colour = 0x47, .text = "\xC9\xFF\xCD\x38\xBB"},
    {.kind = Kind::REPEAT_GROUP, .row = 2, .column = 1, .down = 15, .across = 1, .row_step = 1},
    {.kind = Kind::LABEL, .flags = 0x00E1, .row = 2, .column = 1, .colour = 0x47, .text = "\xBA\xFF \x38\xBA", .group = kFrameSides},
    {.kind = Kind::LABEL, .flags = 0x00E1, .row = 17, .column = 1, .colour = 0x47, .text = "\xC8\xFF\xCD\x38\xBC"},
    {.kind = Kind::LABEL, .flags = 0x0069, .row = 2, .column = 23, .colour = 0x47, .text = "ENTRE UNA NOTA"},
    {.kind = Kind::LABEL, .flags = 0x0061, .row = 4, .column = 4, .colour = 0x47, .text = "Fecha:"},
    {.kind = Kind::LABEL, .flags = 0x0061, .row = 4, .column = 17, .colour = 0x47, .text = "(mm/dd)"},
    {.kind = Kind::LABEL, .flags = 0x0061, .row = 6, .column = 4, .colour = 0x47, .text = "Tipo:"},
    {.kind = Kind::LABEL, .flags = 0x0061, .row = 8, .column = 4, .colour = 0x47, .text = "Nota:"},
    {.kind = Kind::LABEL, .flags = 0x0069, .row = 10, .column = 4, .colour = 0x47, .text = "Comentarios:"},
    {.kind = Kind::LABEL, .flags = 0x0060, .row = 15, .column = 26, .colour = 0x4E, .text = "F1: Ayuda"},
    // Field 1: a leading zero of the month shows as a blank, so 105 is " 1/05". The field always
    // types over.
    {.kind = Kind::ENTRY_FIELD, .flags = 0x4001, .row = 4, .column = 11, .colour = 0x47, .picture = values::kMonthDayPicture, .selected = 0x4F, .variable = kMmddSlot, .name = "DATE_FIELD"},
    // Field 2: stores the chosen item's first letter, "P" or "S".
    {.kind = Kind::CHOICE_FIELD, .flags = 0x0001, .row = 6, .column = 10, .colour = 0x47, .picture = values::text_picture(10), .selected = 0x4F, .variable = kKindSlot, .name = "KIND_MENU"},
    {.kind = Kind::CHOICE_ITEM, .flags = 0x0061, .row = 6, .column = 26, .colour = 0x47, .text = "PERMANENTE", .selected = 0x74},
    {.kind = Kind::CHOICE_ITEM, .flags = 0x0061, .row = 6, .column = 39, .colour = 0x47, .text = "SOLO 1 VEZ", .selected = 0x74},
    {.kind = Kind::ENTRY_FIELD, .flags = 0x0001, .row = 8, .column = 10, .colour = 0x47, .picture = values::text_picture(38), .selected = 0x4F, .variable = kTextSlot, .name = "TEXT_FIELD"},
    {.kind = Kind::ENTRY_FIELD, .flags = 0x0000, .row = 10, .column = 17, .colour = 0x4F, .picture = values::text_picture(38), .selected = 0x4F, .variable = kCommentSlot, .name = "COMMENT_FIELD"},
    // Field 5: the prompt shows in its own blinking colour while the form waits on it.
    {.kind = Kind::PAUSE_FIELD, .flags = 0x0040, .row = 12, .column = 14, .colour = 0xCB, .text = "Teclee Ctrl-Enter para Completar", .name = "DONE_PROMPT"},
};
// clang-format on

static_assert(kNoteFormElements[kFrameSides].kind == Kind::REPEAT_GROUP);
}  // namespace note_form_detail

inline constexpr forms::Screen NOTE_FORM{.name = "NOTE_FORM",
                                         .flags = 0x0040,
                                         .colour = 0x47,
                                         .rows = 17,
                                         .columns = 58,
                                         .top = 5,
                                         .left = 13,
                                         .help = "NOTE_HLP",
                                         .border = 0,
                                         .elements = note_form_detail::kNoteFormElements};

// Field numbers of the form, in element order.
inline constexpr int kDateFieldNo = 1;
inline constexpr int kDonePromptNo = 5;

}  // namespace app
