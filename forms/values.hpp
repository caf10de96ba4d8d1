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

namespace forms {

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
// digits up to the first other character; no digits gives 0.
std::int32_t to_number(std::string_view text);
Text to_text(std::int32_t value);

// -1, 0 or 1. Character by character over the shorter length (unsigned codes); then the rest of
// the longer text decides: all blanks is equal; a first non-blank above the blank is greater.
int compare(std::string_view a, std::string_view b);
// A text is true when it holds at least one non-blank character.
bool truth(std::string_view text);

// Division and remainder truncate towards zero; by zero they give 0.
std::int32_t divide(std::int32_t a, std::int32_t b);
std::int32_t remainder(std::int32_t a, std::int32_t b);

Text UPPER(std::string_view text, std::optional<std::size_t> length = std::nullopt);
Text CLIP(std::string_view text);
std::size_t LEN(std::string_view text);
Text SUB(std::string_view text, int start, int length);
Text CENTER(std::string_view text, std::optional<std::size_t> length = std::nullopt);
// The first place start, start + step, ... where sought occurs, as (position - 1) / step + 1;
// 0 when it does not occur. The default step is the length of the sought text.
int INSTRING(std::string_view sought, std::string_view text, std::optional<int> step = std::nullopt,
             int start = 1);
int INRANGE(std::int32_t value, std::int32_t low, std::int32_t high);

}  // namespace forms
