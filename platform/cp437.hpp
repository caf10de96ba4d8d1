// Code page 437, the character set of the screens and of the data file, as Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode form of a code page 437 byte: the graphic forms for 0x01 to 0x1F and 0x7F, a blank
// for 0x00, U+00A0 for 0xFF.
char32_t cp437_to_unicode(std::uint8_t byte);
// The code page 437 byte of a Unicode character (the ASCII controls map to themselves), or none.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);
// UTF-8 of a code page 437 text.
std::string cp437_to_utf8(std::string_view cp437);
// The code page 437 text of a UTF-8 text; none when it is not well-formed UTF-8 (overlong forms
// and surrogates included) or holds a character that code page 437 lacks.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);
// Appends the UTF-8 encoding of the code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace platform
