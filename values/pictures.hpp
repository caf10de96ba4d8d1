// Pictures: the display formats of the values on the screens, and reading a typed value back.
#pragma once

#include <cstdint>
#include <string_view>

#include "values/national.hpp"
#include "values/values.hpp"

namespace values {

enum class PictureKind : std::uint8_t {
  kText,       // the text itself, padded or cut to the width
  kDate10,     // dd/mm/yyyy
  kDate8,      // dd/mm/yy
  kDate11,     // MMM dd,yyyy
  kMonthDay,   // mm/dd of a number month * 100 + day
  kMemory,     // up to six digits with "." before the last three
  kDayNumber,  // up to two digits, blank when 0
};

struct Picture {
  PictureKind kind = PictureKind::kText;
  std::uint8_t width = 0;
};

inline constexpr Picture kDatePicture10{PictureKind::kDate10, 10};
inline constexpr Picture kDatePicture8{PictureKind::kDate8, 8};
inline constexpr Picture kDatePicture11{PictureKind::kDate11, 11};
inline constexpr Picture kMonthDayPicture{PictureKind::kMonthDay, 5};
inline constexpr Picture kMemoryPicture{PictureKind::kMemory, 7};
inline constexpr Picture kDayNumberPicture{PictureKind::kDayNumber, 2};
constexpr Picture text_picture(std::uint8_t width) {
  return {PictureKind::kText, width};
}

// The number written through the picture; exactly picture.width characters. Date pictures of an
// invalid day number show only their fixed characters.
Text FORMAT(std::int32_t value, Picture picture, const NationalSettings& settings);
// A text written through a text picture (padded or cut to its width).
Text FORMAT(std::string_view value, Picture picture);
// The number a user typed through a numeric picture: all digits typed, in order ("/" and blanks
// ignored, so " 5/09" is 509). Through a text picture, the number written at its start.
std::int32_t read_typed(std::string_view typed, Picture picture);

}  // namespace values
