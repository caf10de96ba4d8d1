// The import of other calendars and address books (agendor9 --import): the notes of each input
// added to the notes once each, what was added on standard output, what was refused, skipped or
// changed on standard error, and the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/notes_update.hpp"
#include "app/shell_modes.hpp"
#include "values/national.hpp"

namespace importer {

inline constexpr int kExitTaken = 0;    // every item was taken
inline constexpr int kExitPartly = 1;   // some items were refused or skipped, the rest taken
inline constexpr int kExitNothing = 2;  // nothing was written

// An input file: its name for the messages, and its bytes.
struct Input {
  std::string name;
  std::string bytes;
};

// Adds the notes of the inputs, in their order, to the loaded notes of the update, and saves
// them (for an update that is not a preview) when one was added. A note the notes held before
// the import is not added again (calendars::same_note, each note of the file matching one
// imported note). When one input cannot be read as a whole, or the update cannot be saved,
// nothing is written and the code is kExitNothing.
app::ShellOutcome import_notes(app::NotesUpdate& update, const std::vector<Input>& inputs,
                               std::int32_t today, const values::NationalSettings& settings,
                               bool dry_run);

}  // namespace importer
