// The birthday rule that sends a note of the day to the greeting program instead of the alert,
// and that the desktop notifications follow too.
#pragma once

#include "store/note_rec.hpp"
#include "values/national.hpp"

namespace app {

// A note whose text, in upper case by the settings' case table, holds "CUMPLE" anywhere (also
// inside a longer word) is a birthday.
bool is_birthday(const store::NOTE_REC& note, const values::NationalSettings& settings);

}  // namespace app
