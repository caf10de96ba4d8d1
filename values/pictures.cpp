// Writing values through the program's pictures, and reading back a number typed through one.
// A picture is a shape of fixed characters and digit places; the value's digits fill the places
// from the right.
#include "values/pictures.hpp"

#include <string>

#include "values/dates.hpp"

namespace values {
namespace {

// Shapes: '9' is a digit place that shows a 0, 'Z' one that shows a blank while every digit up
// to it is a leading 0; every other character is fixed.
constexpr std::string_view kShapeDate10 = "Z9/99/9999";
constexpr std::string_view kShapeDate8 = "Z9/99/99";
constexpr std::string_view kShapeDate11Tail = " Z9,9999";  // after the month abbreviation
constexpr std::string_view kShapeMonthDay = "Z9/99";
constexpr std::string_view kShapeMemory = "ZZZ.999";
constexpr std::string_view kShapeDayNumber = "ZZ";

bool digit_place(char c) {
  return c == '9' || c == 'Z';
}

// The shape with the value's last digits in its places; a sign has no place, so a negative
// value shows its magnitude.
Text fill(std::string_view shape, std::int64_t value) {
  std::uint64_t rest = static_cast<std::uint64_t>(value < 0 ? -value : value);
  Text out(shape);
  for (std::size_t i = out.size(); i-- > 0;) {
    if (!digit_place(out[i])) continue;
    out[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (shape[i] == 'Z' && out[i] == '0')
      out[i] = ' ';
    else if (digit_place(shape[i]))
      break;
  }
  return out;
}

// The shape with every digit place blank: how a date picture shows an invalid day number.
Text blank_places(std::string_view shape) {
  Text out(shape);
  for (char& c : out)
    if (digit_place(c)) c = ' ';
  return out;
}

// The number a valid day number shows through a date picture: its digits fill the day, month
// and year places in one go, so only the day's leading 0 becomes a blank.
std::int64_t date_digits(std::int32_t date, PictureKind kind) {
  std::int64_t day = DAY(date), month = MONTH(date), year = YEAR(date);
  if (kind == PictureKind::kDate10) return day * 1000000 + month * 10000 + year;
  if (kind == PictureKind::kDate8) return day * 10000 + month * 100 + year % 100;
  return day * 10000 + year;
}

Text date_text(std::int32_t date, PictureKind kind, const NationalSettings& settings) {
  bool valid = DAY(date) != 0;
  if (kind == PictureKind::kDate11) {
    if (!valid) return Text(3, ' ') + blank_places(kShapeDate11Tail);
    std::string_view month =
        settings.month_abbreviations[static_cast<std::size_t>(MONTH(date) - 1)];
    return fixed(month, 3) + fill(kShapeDate11Tail, date_digits(date, kind));
  }
  std::string_view shape = kind == PictureKind::kDate10 ? kShapeDate10 : kShapeDate8;
  return valid ? fill(shape, date_digits(date, kind)) : blank_places(shape);
}

}  // namespace

Text FORMAT(std::int32_t value, Picture picture, const NationalSettings& settings) {
  Text shown;
  switch (picture.kind) {
    case PictureKind::kText:
      shown = to_text(value);
      break;
    case PictureKind::kDate10:
    case PictureKind::kDate8:
    case PictureKind::kDate11:
      shown = date_text(value, picture.kind, settings);
      break;
    case PictureKind::kMonthDay:
      shown = fill(kShapeMonthDay, value);
      break;
    case PictureKind::kMemory:
      shown = fill(kShapeMemory, value);
      break;
    case PictureKind::kDayNumber:
      shown = fill(kShapeDayNumber, value);
      break;
  }
  return fixed(shown, picture.width);
}

Text FORMAT(std::string_view value, Picture picture) {
  return fixed(value, picture.width);
}

std::int32_t read_typed(std::string_view typed, Picture picture) {
  if (picture.kind == PictureKind::kText) return to_number(typed);
  // Every digit typed counts, in order; more digits than a long holds keep the largest long.
  constexpr std::int64_t kLargest = 2147483647;
  std::int64_t number = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') continue;
    number = number * 10 + (c - '0');
    if (number > kLargest) return static_cast<std::int32_t>(kLargest);
  }
  return static_cast<std::int32_t>(number);
}

}  // namespace values
