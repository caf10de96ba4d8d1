// Where the state of a sync is kept, and its file read and written: one file for each vdir and
// notes' directory synced together, in the user's state directory ($XDG_STATE_HOME/agendor9,
// else ~/.local/state/agendor9), outside the vdir, where vdirsyncer would take it for an event.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.hpp"
#include "sync/sync_state.hpp"

namespace vdir_sync {

// The directory of the state files, from the values of XDG_STATE_HOME and HOME (a relative
// XDG_STATE_HOME is no value, as the base directory rules say); empty when neither gives one.
std::string state_directory(std::string_view xdg_state_home, std::string_view home);

// The name of the state file of the vdir and the notes' directory (absolute paths): the vdir's
// last name, for a reader, and a digest of both paths.
std::string state_file_name(std::string_view vdir, std::string_view notes);

struct StateFile {
  std::string directory;
  std::string name;
  std::string vdir;   // the vdir's absolute path
  std::string notes;  // the notes' directory's absolute path

  std::string path() const;
};

// Reads the state: a missing file is the empty state of a first sync. Empty, or the message
// (naming the file) for one that cannot be read or is damaged.
std::string read_state(platform::FileSystem& files, const StateFile& file, SyncState& state);

// Writes the state in one rename, making its directories first: empty, or the message.
std::string write_state(platform::FileSystem& files, const StateFile& file, const SyncState& state);

}  // namespace vdir_sync
