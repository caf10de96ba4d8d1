// The texts of other calendars and address books (UTF-8) as the data file's fields (code page
// 437): what the code page has stays exact, what it lacks takes its closest letter, and only
// what has none becomes "?"; then the text is cut to the field's width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calendars {

struct FieldText {
  // Code page 437, at most the field's width, without trailing blanks.
  std::string cp437;
  // The text is not the one given: a character was replaced (by its closest letter, by "?", a
  // line end or other control character by a blank) or the text was cut to the width.
  bool changed = false;
};

// The UTF-8 text as a field of the width. Bytes that are not well-formed UTF-8 count as
// characters that have no closest letter. A combining accent joins the letter before it (n and
// a combining tilde are "ñ"); one that the code page cannot join is dropped. Control
// characters, which would break the data file's lines, become blanks; blanks at the end are
// dropped without counting as a change.
FieldText to_field(std::string_view utf8, std::size_t width);

}  // namespace calendars
