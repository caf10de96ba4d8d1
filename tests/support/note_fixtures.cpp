// The tests' notes lines and the texts of a list, over the store's own record and writer.
#include "tests/support/note_fixtures.hpp"

#include "store/data_file.hpp"
#include "store/note_rec.hpp"
#include "values/values.hpp"

namespace test_support {

// Builds data-file lines and reads back a list's texts for the tests; note_line() lays the fields
// out itself, while written_line() hands a finished record to the store's writer.
std::string note_line(std::string_view date, std::string_view kind, std::string_view day,
                      std::string_view text, std::string_view comment) {
  // Fields are found by position, 93 characters in all: the text starts after 5 + 1 + 11 = 17, so
  // a short day still needs its padding.
  const std::string record = values::fixed(date, 5) + values::fixed(kind, 1) +
                             values::fixed(day, 11) + values::fixed(text, 38) +
                             values::fixed(comment, 38);
  // An empty comment is 38 blanks here; CLIP drops them together with the blanks that end the
  // text.
  return values::CLIP(record) + "\r\n";
}

std::string written_line(std::string_view record) {
  std::string out;
  store::append_line(out, record);
  return out;
}

std::vector<std::string> texts(const store::NoteList& list) {
  std::vector<std::string> all;
  // The list's entries are numbered from 1, so the count itself is a valid index.
  for (int n = 1; n <= list.LIST_COUNT(); ++n) {
    const store::NOTE_REC entry = list.entry(n);
    all.push_back(values::CLIP(entry.NOTE_TEXT()));
  }
  return all;
}

}  // namespace test_support
