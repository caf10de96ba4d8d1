// The sync of the notes with a vdir (agendor9 --sync DIR): the notes file and the vdir made to
// agree, both ways, through the notes update (lock, loading, the list's own insertion and
// deletion, the safe save), the vdir's files and the state of the last sync. One line a change
// on standard output, the reasons on standard error.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell_modes.hpp"
#include "platform/file_system.hpp"
#include "platform/shell_run.hpp"
#include "values/national.hpp"

namespace vdir_sync {

inline constexpr int kExitAgreed = 0;     // the notes and the vdir agree
inline constexpr int kExitLeftAlone = 1;  // something was left alone, or a conflict kept both
inline constexpr int kExitTrouble = 2;    // an error: nothing written

struct SyncRequest {
  std::string shown_vdir = {};  // the vdir as the user named it, for the messages
  std::string vdir = {};        // its absolute path, links resolved
  std::string notes = {};       // the notes' directory's absolute path, links resolved
  // Where the state files are (see state_file.hpp); empty when the environment names none.
  std::string state_directory = {};
  std::int32_t today = 0;
  platform::UtcTime now = {};  // the stamp of the files written
  std::string version = {};    // the program's, in the files written
  bool dry_run = false;        // tell what would change, write nothing
};

// Syncs the notes of the notes' directory with the vdir. The notes are saved first (when they
// changed), then the vdir's files are written and deleted, then the state: a sync stopped at
// any point is completed by the next one, with nothing lost or doubled. A vdir that cannot be
// read, a state that cannot be read, notes that cannot be changed (held by the screens, read in
// part ...) or saved: the message, kExitTrouble, and nothing written.
app::ShellOutcome sync_notes(platform::FileSystem& files, const SyncRequest& request,
                             const values::NationalSettings& settings);

}  // namespace vdir_sync
