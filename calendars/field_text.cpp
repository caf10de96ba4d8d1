// UTF-8 into code page 437 fields. Letters that the code page lacks are mostly Latin letters
// with other accents (Central European names, Romanian, Turkish) and typographic punctuation;
// their closest letters are tables by code point.
#include "calendars/field_text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/cp437.hpp"

namespace calendars {
namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The next character of the UTF-8 text from at, and where the one after it starts; a byte that
// does not begin a well-formed character (overlong forms and surrogates included) is
// kNoCharacter, one byte long.
char32_t next_character(std::string_view utf8, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
  if (length == 0 || at + length > utf8.size()) {
    ++at;
    return kNoCharacter;
  }
  char32_t code_point = length == 1 ? lead : lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kNoCharacter;
    }
    code_point = (code_point << 6) | (next & 0x3FU);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kLeast[length] || (code_point >= 0xD800 && code_point < 0xE000)) {
    ++at;
    return kNoCharacter;
  }
  at += length;
  return code_point;
}

// The letters of U+00C0 to U+00FF, then of Latin Extended-A (U+0100 to U+017F), without their
// accents.
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view kExtendedALetters =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSs"
    "SsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatin1Letters.size() == 0x40 && kExtendedALetters.size() == 0x80);

struct Closest {
  char32_t code_point;
  std::string_view text;  // UTF-8 of characters that code page 437 has
};
// Sorted by code point: what the letter tables leave out.
constexpr Closest kClosest[] = {
    {0x00A4, "$"},   {0x00A6, "|"},   {0x00A8, "\""},  {0x00A9, "(C)"}, {0x00AE, "(R)"},
    {0x00AF, "-"},   {0x00B3, "3"},   {0x00B4, "'"},   {0x00B8, ","},   {0x00B9, "1"},
    {0x00BE, "3/4"}, {0x00C6, "AE"},  {0x00DE, "TH"},  {0x00E6, "ae"},  {0x00FE, "th"},
    {0x0132, "IJ"},  {0x0133, "ij"},  {0x0152, "OE"},  {0x0153, "oe"},  {0x0218, "S"},
    {0x0219, "s"},   {0x021A, "T"},   {0x021B, "t"},   {0x02BC, "'"},   {0x02C6, "^"},
    {0x02DC, "~"},   {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},
    {0x2014, "-"},   {0x2015, "-"},   {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},
    {0x201B, "'"},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},
    {0x2022, "∙"},   {0x2026, "..."}, {0x2032, "'"},   {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},   {0x2044, "/"},   {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},
};

// The accented letters of U+00C0 to U+00DD as their letter and combining accent; the small
// letters are these plus 0x20 (ÿ aside).
struct Composed {
  char32_t letter;
  char32_t accent;
  char32_t composed;
};
constexpr Composed kComposed[] = {
    {'A', 0x300, 0xC0}, {'A', 0x301, 0xC1}, {'A', 0x302, 0xC2}, {'A', 0x303, 0xC3},
    {'A', 0x308, 0xC4}, {'A', 0x30A, 0xC5}, {'C', 0x327, 0xC7}, {'E', 0x300, 0xC8},
    {'E', 0x301, 0xC9}, {'E', 0x302, 0xCA}, {'E', 0x308, 0xCB}, {'I', 0x300, 0xCC},
    {'I', 0x301, 0xCD}, {'I', 0x302, 0xCE}, {'I', 0x308, 0xCF}, {'N', 0x303, 0xD1},
    {'O', 0x300, 0xD2}, {'O', 0x301, 0xD3}, {'O', 0x302, 0xD4}, {'O', 0x303, 0xD5},
    {'O', 0x308, 0xD6}, {'U', 0x300, 0xD9}, {'U', 0x301, 0xDA}, {'U', 0x302, 0xDB},
    {'U', 0x308, 0xDC}, {'Y', 0x301, 0xDD},
};

bool is_combining_accent(char32_t c) {
  return c >= 0x300 && c < 0x370;
}

// Characters that show nothing (zero-width blanks and joiners, the byte-order mark, the soft
// hyphen): dropped, and no change.
bool shows_nothing(char32_t c) {
  return c == 0xAD || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

// The other blanks, the no-break one among them (code page 437 has it as 0xFF, which would end
// a text in an invisible character).
bool is_blank(char32_t c) {
  return c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The letter joined with the accent, when Latin-1 has that letter.
std::optional<char32_t> composed(char32_t letter, char32_t accent) {
  if (letter == 'y' && accent == 0x308) return 0xFF;
  const bool small = letter >= 'a' && letter <= 'z';
  const char32_t capital = small ? letter - 0x20 : letter;
  for (const Composed& entry : kComposed)
    if (entry.letter == capital && entry.accent == accent)
      return small ? entry.composed + 0x20 : entry.composed;
  return std::nullopt;
}

// The code page's own byte for the character, a printable one only: the code page's graphic
// forms of the control bytes would be control bytes in the data file.
std::optional<std::uint8_t> exact_byte(char32_t c) {
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  const std::optional<std::uint8_t> byte = platform::unicode_to_cp437(c);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return byte;
}

// The closest text of a character that the code page lacks, "?" when there is none.
std::string closest(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return " ";
  if (c >= 0xC0 && c < 0x100) return std::string(1, kLatin1Letters[c - 0xC0]);
  const auto* found = std::lower_bound(
      std::begin(kClosest), std::end(kClosest), c,
      [](const Closest& entry, char32_t sought) { return entry.code_point < sought; });
  if (found != std::end(kClosest) && found->code_point == c) {
    std::string text;
    std::size_t at = 0;
    while (at < found->text.size())
      text += static_cast<char>(*exact_byte(next_character(found->text, at)));
    return text;
  }
  if (c >= 0x100 && c < 0x180) return std::string(1, kExtendedALetters[c - 0x100]);
  return "?";
}

}  // namespace

FieldText to_field(std::string_view utf8, std::size_t width) {
  FieldText field;
  std::string& out = field.cp437;
  // A control character became a blank: a change only when something follows it, since blanks
  // at the end are the field's padding ("Boda" and a line end is "Boda").
  bool blank_in_place_of_control = false;
  const auto put = [&](std::string_view text, bool changed) {
    if (text.find_first_not_of(' ') != std::string_view::npos) {
      field.changed = field.changed || blank_in_place_of_control;
      blank_in_place_of_control = false;
    }
    out += text;
    field.changed = field.changed || (changed && text != " ");
  };
  // The character last written, so that an accent after it can join it.
  char32_t last = kNoCharacter;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = next_character(utf8, at);
    if (shows_nothing(c)) continue;
    if (is_combining_accent(c)) {
      const std::optional<char32_t> joined =
          last == kNoCharacter ? std::nullopt : composed(last, c);
      const std::optional<std::uint8_t> byte = joined ? exact_byte(*joined) : std::nullopt;
      // Otherwise the letter stays as it is: it is the closest the code page has.
      if (byte) out.back() = static_cast<char>(*byte);
      field.changed = field.changed || !byte;
      last = kNoCharacter;
      continue;
    }
    if (is_blank(c)) {
      put(" ", false);
      last = kNoCharacter;
      continue;
    }
    if (const std::optional<std::uint8_t> byte = exact_byte(c)) {
      put(std::string(1, static_cast<char>(*byte)), false);
      last = c;
      continue;
    }
    const std::string replacement = closest(c);
    blank_in_place_of_control = blank_in_place_of_control || replacement == " ";
    put(replacement, true);
    last = kNoCharacter;
  }
  out.erase(out.find_last_not_of(' ') + 1);
  if (out.size() > width) {
    out.resize(width);
    out.erase(out.find_last_not_of(' ') + 1);
    field.changed = true;
  }
  return field;
}

}  // namespace calendars
