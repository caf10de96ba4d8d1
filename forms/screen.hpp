// Screens as data: a window with its place, size, colour and flags, and the ordered table of its
// elements. Every screen of the program is one constexpr table whose rows read like the element
// tables of its design: kind, flags, row, column, colour, text or variable, picture, group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "values/pictures.hpp"

namespace forms {

enum class Kind : std::uint8_t {
  AREA,
  LABEL,
  SCREEN_STRING,
  PICTURE_FIELD,
  REPEAT_GROUP,
  ENTRY_FIELD,
  CHOICE_FIELD,
  CHOICE_ITEM,
  PAUSE_FIELD,
  POINT_FIELD,
};

// Flags of elements and screens.
namespace flag {
inline constexpr std::uint16_t kColourBeneath = 0x0001;  // screen: colour of the previous screen
inline constexpr std::uint16_t kBlink = 0x0002;
inline constexpr std::uint16_t kReverse = 0x0004;
inline constexpr std::uint16_t kIntensity = 0x0008;
inline constexpr std::uint16_t kKeepBeneath = 0x0010;  // AREA: keep characters; screen: no clear
inline constexpr std::uint16_t kShow = 0x0020;
inline constexpr std::uint16_t kSelectedReverse = 0x0040;
inline constexpr std::uint16_t kRunLength = 0x0080;
inline constexpr std::uint16_t kWrap = 0x0100;
// Entry fields: the typing mode fixed whatever Ins last set (Ins in such a field beeps).
inline constexpr std::uint16_t kInsertMode = 0x2000;     // always inserts
inline constexpr std::uint16_t kOverwriteMode = 0x4000;  // always types over
inline constexpr std::uint16_t kKeepDisplay = 0x8000;    // screen: copy of the display kept
}  // namespace flag

// A run-length coded text: 0xFF, a character and a count stand for that many characters.
inline constexpr char kRun = '\xFF';

inline constexpr std::uint8_t kNoVariable = 0xFF;
inline constexpr std::int8_t kNoGroup = -1;

struct Element {
  Kind kind = Kind::LABEL;
  std::uint16_t flags = 0;
  std::uint8_t row = 1;  // relative to the window's top left corner, from 1
  std::uint8_t column = 1;
  std::uint8_t colour = 0;
  // LABEL and CHOICE_ITEM text, PAUSE_FIELD prompt (code page 437, may be run-length coded).
  std::string_view text = {};
  // AREA size, POINT_FIELD bar size.
  std::uint8_t rows = 0;
  std::uint8_t columns = 0;
  // SCREEN_STRING width.
  std::uint8_t width = 0;
  // PICTURE_FIELD, ENTRY_FIELD, CHOICE_FIELD.
  values::Picture picture = {};
  // Fields: the declared selected colour.
  std::uint8_t selected = 0;
  // REPEAT_GROUP: cells down × across, steps between cells.
  std::uint8_t down = 0;
  std::uint8_t across = 0;
  std::uint8_t row_step = 0;
  std::uint8_t column_step = 0;
  // Fields and REPEAT_GROUP index: the slot of the variable in the bindings given to OPEN_SCREEN.
  std::uint8_t variable = kNoVariable;
  // Index in the same table of the REPEAT_GROUP this element is repeated by.
  std::int8_t group = kNoGroup;
  // Name by which the procedures address the element (SCREEN_STRING, PICTURE_FIELD).
  std::string_view name = {};
  // Fields: the help topic while this field is entered (up to 8 characters); empty for the
  // screen's.
  std::string_view help = {};
};

inline constexpr std::uint8_t kNoPosition = 0;
inline constexpr std::int8_t kNoBorder = -1;

struct Screen {
  std::string_view name = {};
  std::uint16_t flags = 0;
  std::uint8_t colour = 0x07;
  std::uint8_t rows = 0;     // 0: the whole display (25)
  std::uint8_t columns = 0;  // 0: 80
  std::uint8_t top = kNoPosition;
  std::uint8_t left = kNoPosition;
  std::string_view help = {};  // help topic, up to 8 characters
  std::int8_t border = kNoBorder;
  std::span<const Element> elements = {};
};

namespace screen_detail {
// Not constexpr: a name that no element has reaches this call, and the handle built on it fails
// to compile.
inline void no_element_has_this_name() {}
}  // namespace screen_detail

// The index of the named element, for handles such as kTopDay = element_index(LIST, "TOP_DAY"):
// looked up while compiling, so that a misspelled name is a compile error.
consteval int element_index(std::span<const Element> elements, std::string_view name) {
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (elements[i].name == name) return static_cast<int>(i);
  screen_detail::no_element_has_this_name();
  return -1;
}

// What is wrong with the screen's layout, empty when nothing is: the window must lie inside the
// 25 x 80 display where it is declared, every element (in every cell of its repeat group) inside
// the window, and no two fields may share a cell. For the test that walks every declared screen.
std::string layout_problem(const Screen& screen);
// What the screen, opened where it is declared, writes on the display's blank top rows other
// than black blanks (platform::kBlankTopRows), empty when nothing: a window that reaches them
// must not be cleared in a colour, nor hold an element there.
std::string top_rows_problem(const Screen& screen);

}  // namespace forms
