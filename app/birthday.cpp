// The search tries every position (step 1): the default step, the length of the word, would
// look only at positions 1, 7, 13 ...
#include "app/birthday.hpp"

#include <string_view>

#include "values/values.hpp"

namespace app {

bool is_birthday(const store::NOTE_REC& note, const values::NationalSettings& settings) {
  constexpr std::string_view kBirthdayWord = "CUMPLE";
  return values::INSTRING(kBirthdayWord, values::UPPER(note.NOTE_TEXT(), settings), 1) > 0;
}

}  // namespace app
