// Screens of the tests, declared the way the program declares its own: a red form with a
// run-length frame, an entry field for mm/dd, a choice menu, two text fields and a pause prompt;
// and a cyan grid window with shadows, a 6 x 7 repeat group, a point bar and day cells.
#pragma once

#include <array>
#include <cstdint>

#include "forms/form_service.hpp"
#include "forms/screen.hpp"

namespace forms::testing {

// The position in this list counts from 0 and is what .group refers to: .group = 1 is the
// REPEAT_GROUP in second place, so an element put in before it changes the number. In a frame
// label \xFF is followed by a character and a count: 0x38 is 56 copies, and with the two corners
// 58, the screen's columns. The group repeats its label on rows 2 to 16, between the top edge on
// row 1 and the bottom edge on row 17.
inline constexpr Element kFormElements[] = {
    {.kind = Kind::LABEL, .flags = 0x00E1, .text = "\xC9\xFF\xCD\x38\xBB"},
    {.kind = Kind::REPEAT_GROUP, .row = 2, .down = 15, .across = 1, .row_step = 1},
    {.kind = Kind::LABEL, .flags = 0x00E1, .row = 2, .text = "\xBA\xFF \x38\xBA", .group = 1},
    {.kind = Kind::LABEL, .flags = 0x00E1, .row = 17, .text = "\xC8\xFF\xCD\x38\xBC"},
    {.kind = Kind::LABEL, .flags = 0x0069, .row = 2, .column = 23, .text = "ENTRE UNA NOTA"},
    {.kind = Kind::LABEL, .flags = 0x0061, .row = 4, .column = 4, .text = "Fecha:"},
    {.kind = Kind::ENTRY_FIELD,
     .flags = 0x4001,
     .row = 4,
     .column = 11,
     .picture = values::kMonthDayPicture,
     .selected = 0x4F,
     .variable = 0},
    {.kind = Kind::CHOICE_FIELD,
     .flags = 0x0001,
     .row = 6,
     .column = 10,
     .picture = values::text_picture(10),
     .selected = 0x4F,
     .variable = 1},
    {.kind = Kind::CHOICE_ITEM, .flags = 0x0061, .row = 6, .column = 26, .text = "PERMANENTE"},
    {.kind = Kind::CHOICE_ITEM, .flags = 0x0061, .row = 6, .column = 39, .text = "SOLO 1 VEZ"},
    {.kind = Kind::ENTRY_FIELD,
     .flags = 0x0001,
     .row = 8,
     .column = 10,
     .picture = values::text_picture(38),
     .selected = 0x4F,
     .variable = 2,
     .help = "TEXT_HLP"},
    {.kind = Kind::ENTRY_FIELD,
     .row = 10,
     .column = 17,
     .colour = 0x4F,
     .picture = values::text_picture(38),
     .selected = 0x4F,
     .variable = 3},
    {.kind = Kind::PAUSE_FIELD,
     .flags = 0x0040,
     .row = 12,
     .column = 14,
     .colour = 0xCB,
     .text = "Teclee Ctrl-Enter para Completar"},
};

// Covers display rows 5 to 21 and columns 13 to 70. FORM_HLP serves the fields that name no topic
// themselves.
inline constexpr Screen SAMPLE_FORM{.name = "SAMPLE_FORM",
                                    .flags = 0x0040,
                                    .colour = 0x47,
                                    .rows = 17,
                                    .columns = 58,
                                    .top = 5,
                                    .left = 13,
                                    .help = "FORM_HLP",
                                    .border = 0,
                                    .elements = kFormElements};

// The variables of SAMPLE_FORM, bound in slot order.
struct FormVariables {
  std::int16_t date = 0;
  std::array<char, 1> kind{' '};
  std::array<char, 38> text{};
  std::array<char, 38> comment{};
  // The order has to match the .variable numbers 0 to 3 in kFormElements. The entries refer to the
  // members above, so do not copy a FormVariables: the copy's list would still reach the
  // original's members.
  std::array<values::Variable, 4> bound{
      values::Variable(date), values::Variable(values::TextVar(kind)),
      values::Variable(values::TextVar(text)), values::Variable(values::TextVar(comment))};
  // The braces above leave zero bytes in the two long texts; an empty text field holds blanks.
  FormVariables() {
    text.fill(' ');
    comment.fill(' ');
  }
  // A view of the member with its trailing blanks, 38 characters long, good for as long as the
  // object lives.
  std::string_view text_value() const { return {text.data(), text.size()}; }
};

// .group = 5 is the REPEAT_GROUP, sixth in the list. Its 7 columns start at 3, 7 and so on to 27,
// and a cell 2 wide ends at 28, inside the frame: 0x1B is 27 copies, and with the corners 29. The
// point field and the day picture share the cells. The two AREAs in colour 0x08 take up columns 30
// and 31 and row 15, which is why the screen is larger than the 13 by 29 area.
inline constexpr Element kGridElements[] = {
    {.kind = Kind::AREA,
     .flags = 0x0050,
     .row = 2,
     .column = 30,
     .colour = 0x08,
     .rows = 13,
     .columns = 2},
    {.kind = Kind::AREA, .flags = 0x0040, .colour = 0x30, .rows = 13, .columns = 29},
    {.kind = Kind::AREA,
     .flags = 0x0050,
     .row = 15,
     .column = 3,
     .colour = 0x08,
     .rows = 1,
     .columns = 29},
    {.kind = Kind::LABEL, .flags = 0x00E0, .colour = 0x3F, .text = "\xDA\xFF\xC4\x1B\xBF"},
    {.kind = Kind::SCREEN_STRING,
     .flags = 0x0040,
     .row = 2,
     .column = 9,
     .colour = 0x3E,
     .width = 14,
     .name = "TITLE"},
    {.kind = Kind::REPEAT_GROUP,
     .row = 5,
     .column = 3,
     .down = 6,
     .across = 7,
     .row_step = 1,
     .column_step = 4,
     .variable = 0},
    {.kind = Kind::POINT_FIELD,
     .flags = 0x0101,
     .row = 5,
     .column = 3,
     .rows = 1,
     .columns = 2,
     .selected = 0x3E,
     .variable = 0,
     .group = 5},
    {.kind = Kind::PICTURE_FIELD,
     .flags = 0x0040,
     .row = 5,
     .column = 3,
     .colour = 0x30,
     .picture = values::kDayNumberPicture,
     .group = 5,
     .name = "DAY"},
};

inline constexpr Screen SAMPLE_GRID{.name = "SAMPLE_GRID",
                                    .flags = 0x8051,
                                    .rows = 15,
                                    .columns = 31,
                                    .top = 4,
                                    .left = 46,
                                    .border = 0,
                                    .elements = kGridElements};
// Found by name at compile time, so these indexes follow when elements are moved, unlike the
// numbers written in .group.
inline constexpr int kTitle = element_index(kGridElements, "TITLE");
inline constexpr int kDay = element_index(kGridElements, "DAY");

}  // namespace forms::testing
