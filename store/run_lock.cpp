// The run's locks on the notes' directory and on the data file.
#include "store/run_lock.hpp"

#include <cerrno>

#include "store/note_rec.hpp"

namespace store {
namespace {

// Locks the data file when it is a regular file (opening a device or a pipe only to lock it
// could start or stop something); -ENOENT when there is none to lock.
int lock_data_file(platform::FileSystem& files, const std::string& path, int& holder) {
  platform::FileStatus data;
  if (const int looked = files.status(path, data); looked < 0) return looked;
  if (!data.is_regular) return -ENOENT;
  return files.lock(path, holder);
}

}  // namespace

RunLock lock_notes(platform::FileSystem& files, const std::string& directory) {
  const SavePaths paths =
      save_paths_of(files, directory, clipped(kDataFileName), clipped(kBackupFileName));
  int holder = 0;
  const int on_directory = files.lock(paths.directory, holder);
  int on_file = 0;
  if (platform::cause_of(on_directory) != platform::Cause::kHeld)
    on_file = lock_data_file(files, paths.data, holder);
  if (platform::cause_of(on_directory) == platform::Cause::kHeld ||
      platform::cause_of(on_file) == platform::Cause::kHeld) {
    std::string busy =
        "the notes in " + files.real_path(paths.data) + " are open in another agendor9";
    if (holder > 0) busy += " (process " + std::to_string(holder) + ")";
    return {busy, {}};
  }
  if (on_directory < 0 && on_file < 0) return {{}, platform::error_text(on_directory)};
  return {};
}

void lock_saved_notes(platform::FileSystem& files, const SavePaths& paths) {
  int holder = 0;
  lock_data_file(files, paths.data, holder);
}

}  // namespace store
