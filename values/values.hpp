// Values as the procedures use them: fixed-length texts of code page 437 bytes, integers that
// never fail (division by zero gives 0), comparisons in which trailing blanks never matter, and
// the text functions of the screens and the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.hpp"

namespace values {

struct NationalSettings;

// A text value: code page 437 bytes, at most kMaxText of them for a function result.
using Text = std::string;
inline constexpr std::size_t kMaxText = 255;

// A fixed-length text variable (a record field, a screen string) is a span of its characters.
using TextVar = std::span<char>;

// The value padded with blanks or cut to n characters.
Text fixed(std::string_view value, std::size_t n);
// Copies the value into the variable from the left, padding with blanks or cutting.
void assign(TextVar target, std::string_view value);
// Writes the decimal digits (with a leading "-" when negative) from the first position on.
void assign(TextVar target, std::int32_t value);
// The number written at the start of the text: leading blanks skipped, an optional sign, the
// digits up to the first other character (so digits after a decimal point are dropped); no
// digits gives 0. A number beyond the 32-bit range gives the nearest end of the range.
std::int32_t to_number(std::string_view text);
Text to_text(std::int32_t value);
// The two texts joined without removing blanks, cut at kMaxText characters.
Text concat(std::string_view a, std::string_view b);

// -1, 0 or 1. Character by character over the shorter length (unsigned codes); then the rest of
// the longer text decides: all blanks is equal; a first non-blank of code 33 to 127 makes the
// longer text greater, any other (below 32, 128 and above) makes it smaller. This is not a
// strict ordering for texts with such codes past the shorter length: do not sort arbitrary
// texts with it.
int compare(std::string_view a, std::string_view b);
// A text is true when it holds at least one non-blank character.
bool truth(std::string_view text);

// Division and remainder truncate towards zero; by zero they give 0. The one quotient beyond the
// 32-bit range (the lowest value divided by -1) gives the highest value.
std::int32_t divide(std::int32_t a, std::int32_t b);
std::int32_t remainder(std::int32_t a, std::int32_t b);

// The letters a to z changed to A to Z, padded or cut to the length when given (at most
// kMaxText).
Text UPPER(std::string_view text, std::optional<std::size_t> length = std::nullopt);
// The same through the case table of the national settings.
Text UPPER(std::string_view text, const NationalSettings& settings,
           std::optional<std::size_t> length = std::nullopt);
// The text without its trailing blanks.
Text CLIP(std::string_view text);
// The number of characters, trailing blanks included.
std::size_t LEN(std::string_view text);
// length characters from position start (1 = first; a negative start counts from the end, -2
// giving the last two). Positions beyond the end give blanks, so the result always has the
// length asked for (at most kMaxText); a length of 0 or below gives the empty text. A start of
// 0, or a negative one reaching before the first character, gives only blanks.
Text SUB(std::string_view text, int start, int length);
// The text without leading and trailing blanks in the middle of a text of the length (default:
// the text's own length, at most kMaxText); an odd blank goes to the left. A trimmed text longer
// than the length is cut on the right.
Text CENTER(std::string_view text, std::optional<std::size_t> length = std::nullopt);
// The first place start, start + step, ... (positions from 1) where sought occurs, as
// (position - 1) / step + 1; 0 when it does not occur or is longer than the text. The default
// step is the length of the sought text. An empty sought text, a step below 1 or a start below 1
// finds nothing (0).
int INSTRING(std::string_view sought, std::string_view text, std::optional<int> step = std::nullopt,
             int start = 1);
// 1 when low <= value <= high, else 0.
int INRANGE(std::int32_t value, std::int32_t low, std::int32_t high);
// The free memory in bytes, at most 999999 so that the calendar's six-digit figure holds it.
std::int32_t FREE_BYTES(platform::Memory& memory);

}  // namespace values
