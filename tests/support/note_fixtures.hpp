// Notes as the tests write and read them: a data file's line built from its fields or from a
// whole record, and the texts of a list's notes in list order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/note_list.hpp"

namespace test_support {

// A line of the data file: the five fields padded to their widths, cut after the last non-blank
// character, CR LF.
std::string note_line(std::string_view date, std::string_view kind, std::string_view day,
                      std::string_view text, std::string_view comment = "");
// A record's text as the data file's writer writes it as a line.
std::string written_line(std::string_view record);
// The texts of the list's notes (trailing blanks cut), in list order.
std::vector<std::string> texts(const store::NoteList& list);

}  // namespace test_support
