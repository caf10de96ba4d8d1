// The value rules: fixed-length texts, conversions that never fail, comparisons that ignore
// trailing blanks, and the text functions. Every text result is cut at kMaxText characters.
#include "values/values.hpp"

#include <algorithm>
#include <limits>

#include "values/national.hpp"

namespace values {
namespace {

constexpr char kBlank = ' ';

// Takes a 64-bit value so that an out-of-range result from to_number or divide arrives intact and
// can be clamped, not wrapped.
std::int32_t saturate(std::int64_t value) {
  constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// The result still points into the caller's characters, so it has to be copied into a Text before
// they go away.
std::string_view cut(std::string_view text) {
  return text.substr(0, std::min(text.size(), kMaxText));
}

std::size_t cut_length(std::size_t length) {
  return std::min(length, kMaxText);
}

}  // namespace

// Unlike the text functions, this does not limit n to kMaxText; UPPER and SUB limit the length
// before calling it.
Text fixed(std::string_view value, std::size_t n) {
  Text result(value.substr(0, std::min(value.size(), n)));
  result.resize(n, kBlank);
  return result;
}

void assign(TextVar target, std::string_view value) {
  std::size_t copied = std::min(value.size(), target.size());
  std::copy_n(value.begin(), copied, target.begin());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(copied), target.end(), kBlank);
}

// Digits that do not fit are lost on the right: -12345 set into four characters leaves "-123".
void assign(TextVar target, std::int32_t value) {
  assign(target, to_text(value));
}

std::int32_t to_number(std::string_view text) {
  std::size_t at = text.find_first_not_of(kBlank);
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  // Only one sign is taken and a digit must follow at once, so "- 5" and "+-5" both give 0.
  if (text[at] == '-' || text[at] == '+') {
    negative = text[at] == '-';
    ++at;
  }
  // Past this bound the value is saturated anyway; stopping keeps the sum inside 64 bits.
  constexpr std::int64_t kBeyondRange = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    magnitude = std::min(magnitude * 10 + (text[at] - '0'), kBeyondRange);
  // The sign is applied before clamping, so "-2147483648" reaches the lowest value exactly, while
  // "99999999999" stops at 4294967296 and gives 2147483647.
  return saturate(negative ? -magnitude : magnitude);
}

Text to_text(std::int32_t value) {
  return std::to_string(value);
}

Text concat(std::string_view a, std::string_view b) {
  Text result(cut(a));
  // The first text was already cut to kMaxText, so this subtraction cannot wrap below zero. With
  // 250 characters in a, only the first 5 of b are added.
  result.append(b.substr(0, std::min(b.size(), kMaxText - result.size())));
  return result;
}

int compare(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Texts of equal length leave an empty rest, which counts as all blanks and gives 0.
  std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  std::size_t first = rest.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return 0;
  // The rest is weighed against the blank as a signed character: codes 128 and up count as
  // negative, so only 33 to 127 lie above the blank.
  auto c = static_cast<unsigned char>(rest[first]);
  // The sign is worked out for the longer text, then turned round when that is b. For "AB" against
  // "AB" plus code 1, longer is -1 and the result is 1.
  int longer = (c > 32 && c < 128) ? 1 : -1;
  return a.size() > b.size() ? longer : -longer;
}

bool truth(std::string_view text) {
  return text.find_first_not_of(kBlank) != std::string_view::npos;
}

std::int32_t divide(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  // Widening comes first because -2147483648 / -1 overflows 32 bits; here it gives 2147483648,
  // which is clamped to 2147483647.
  return saturate(std::int64_t{a} / b);
}

std::int32_t remainder(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  // The same pair of operands would overflow in 32 bits; in 64 bits the remainder is simply 0.
  return static_cast<std::int32_t>(std::int64_t{a} % b);
}

Text UPPER(std::string_view text, std::optional<std::size_t> length) {
  return UPPER(text, built_in_settings(), length);
}

Text UPPER(std::string_view text, const NationalSettings& settings,
           std::optional<std::size_t> length) {
  Text result(cut(text));
  // Each character indexes the table as unsigned char, since a plain char may be signed and codes
  // from 128 up would become negative indexes.
  for (char& c : result)
    c = static_cast<char>(settings.upper_case[static_cast<unsigned char>(c)]);
  if (length) return fixed(result, cut_length(*length));
  return result;
}

Text CLIP(std::string_view text) {
  std::size_t last = text.find_last_not_of(kBlank);
  if (last == std::string_view::npos) return {};
  return Text(cut(text.substr(0, last + 1)));
}

std::size_t LEN(std::string_view text) {
  return text.size();
}

Text SUB(std::string_view text, int start, int length) {
  if (length <= 0) return {};
  std::size_t n = cut_length(static_cast<std::size_t>(length));
  std::int64_t size = static_cast<std::int64_t>(text.size());
  // For "ABCDE" a start of -2 gives 5 - 2 + 1 = 4, the position of "D". A start of 0 stays 0 and
  // is caught by the next check.
  std::int64_t position = start < 0 ? size + start + 1 : start;
  // This check also keeps substr from throwing on a position past the end.
  if (position < 1 || position > size) return Text(n, kBlank);
  return fixed(text.substr(static_cast<std::size_t>(position - 1)), n);
}

Text CENTER(std::string_view text, std::optional<std::size_t> length) {
  std::size_t width = cut_length(length.value_or(text.size()));
  std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return Text(width, kBlank);
  std::string_view trimmed = text.substr(first, text.find_last_not_of(kBlank) - first + 1);
  trimmed = trimmed.substr(0, std::min(trimmed.size(), width));
  std::size_t free = width - trimmed.size();
  // Rounding up puts the odd blank on the left: "AB" in 5 characters has 3 free, so 2 go before it
  // and 1 after.
  std::size_t left = (free + 1) / 2;
  Text result(left, kBlank);
  result.append(trimmed);
  result.resize(width, kBlank);
  return result;
}

int INSTRING(std::string_view sought, std::string_view text, std::optional<int> step, int start) {
  std::int64_t stride = step.value_or(static_cast<int>(std::min(sought.size(), kMaxText)));
  // These checks must precede the subtraction below, which is unsigned and would wrap if sought
  // were longer than text. A stride below 1 would keep the loop from advancing.
  if (sought.empty() || stride < 1 || start < 1 || sought.size() > text.size()) return 0;
  std::int64_t last_place = static_cast<std::int64_t>(text.size() - sought.size()) + 1;
  // Looking for "MAR" in "JANFEBMAR" tries places 1, 4 and 7 and returns (7 - 1) / 3 + 1 = 3. The
  // 64-bit place cannot overflow when a large stride is added.
  for (std::int64_t place = start; place <= last_place; place += stride) {
    if (text.substr(static_cast<std::size_t>(place - 1), sought.size()) == sought)
      return static_cast<int>((place - 1) / stride + 1);
  }
  return 0;
}

int INRANGE(std::int32_t value, std::int32_t low, std::int32_t high) {
  return low <= value && value <= high ? 1 : 0;
}

std::int32_t FREE_BYTES(platform::Memory& memory) {
  constexpr std::uint64_t kLargestFigure = 999999;
  // The limit is applied while the figure is still 64 bits wide, so the narrowing cast cannot lose
  // bits.
  return static_cast<std::int32_t>(std::min(memory.heap_free_bytes(), kLargestFigure));
}

}  // namespace values
