// The run's lock on the notes' directory.
#include "store/run_lock.hpp"

#include "store/note_rec.hpp"
#include "store/safe_save.hpp"

namespace store {

std::string lock_notes(platform::FileSystem& files, const std::string& directory) {
  const SavePaths paths =
      save_paths_of(files, directory, clipped(kDataFileName), clipped(kBackupFileName));
  int holder = 0;
  const int locked = files.lock(paths.directory, holder);
  if (platform::cause_of(locked) != platform::Cause::kHeld) return {};
  std::string message = "the notes in " + paths.data + " are open in another agendor9";
  if (holder > 0) message += " (process " + std::to_string(holder) + ")";
  return message;
}

}  // namespace store
