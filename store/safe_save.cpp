// The safe save. The order of its steps is what keeps the data: the new file is complete and
// on disk before anything else changes; the previous file is kept under a second name by a hard
// link, so that the one rename that puts the new file in place is the only moment of change and
// AGENDO.FIL is never missing; only then does the previous file become the backup.
#include "store/safe_save.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace store {
namespace {

constexpr std::string_view kFreshSuffix = ".tmp-new";
constexpr std::string_view kKeptSuffix = ".tmp-old";
constexpr std::string_view kChangedSuffix = ".changed";
constexpr std::string_view kNotSaved = "NOT SAVED: ";
constexpr std::string_view kNoBackup = "SAVED, BUT NO BACKUP MADE: ";
constexpr std::string_view kNotFlushed = "SAVED, BUT NOT FLUSHED TO DISK: ";
constexpr std::string_view kBackupIsTheDataFile = "BACKUP NAME IS THE DATA FILE";

std::string join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

SaveOutcome not_saved(const std::string& reason) {
  return {false, std::string(kNotSaved) + reason};
}

// The file system keeps no second name for a file (FAT, some network shares), or refuses one
// (FAT says so as a refusal, and so do protected hard links): the previous file is then moved
// aside by a rename instead of a link, which fails in its turn where the directory is closed.
bool links_unsupported(int error) {
  const platform::Cause cause = platform::cause_of(error);
  return cause == platform::Cause::kNoLinks || cause == platform::Cause::kRefused;
}

// The lines of the notes, as append_line makes them, built in one block: each entry's kept
// characters copied, cut after its last non-blank character, CR LF behind. (The list keeps a
// record's characters already cut, but for its date's five: only those may still end in
// blanks.) The block is memory whose pages are in use already when the caller has such (a
// save at the end of a run that loaded a large file should not pay for fresh pages), else one
// of its own.
class LineBlock {
 public:
  explicit LineBlock(std::span<char> room) {
    if (room.size() >= kSmallestRoom) {
      bytes_ = room.data();
      capacity_ = room.size();
    } else {
      own_ = std::make_unique_for_overwrite<char[]>(kOwnRoom);
      bytes_ = own_.get();
      capacity_ = kOwnRoom;
    }
  }
  void add(const NoteList& list, int n) {
    char* line = bytes_ + size_;
    std::size_t length = list.copy_kept(n, line);
    assert(length <= kRecordWidth && "a record is at most its 93 characters");
    while (length > 0 && line[length - 1] == ' ')
      --length;
    assert(std::string_view(line, length).find_first_of("\x09\x0A\x0D\x1A") ==
               std::string_view::npos &&
           "a record never holds TAB, LF, CR or Ctrl-Z");
    line[length] = '\r';
    line[length + 1] = '\n';
    size_ += length + 2;
  }
  // Full when one more entry's copy of kRecordWidth bytes and its CR LF might not fit.
  bool full() const { return size_ + kRecordWidth + 2 > capacity_; }
  std::string_view bytes() const { return {bytes_, size_}; }
  void clear() { size_ = 0; }

 private:
  static constexpr std::size_t kSmallestRoom = 16 * 1024;
  static constexpr std::size_t kOwnRoom = 256 * 1024;
  // Not zero-filled: only the bytes up to size_ are ever read.
  std::unique_ptr<char[]> own_;
  char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

std::string write_lines(platform::FileSystem& files, int fd, const NoteList& list,
                        std::span<char> room) {
  // How many entries ahead of the one copied their characters are fetched.
  constexpr int kFetchAhead = 16;
  std::optional<LineBlock> made;
  try {
    made.emplace(room);
  } catch (const std::bad_alloc&) {
    return std::string(kInsufficientMemory);
  }
  LineBlock& block = *made;
  const int count = list.LIST_COUNT();
  for (int n = 1; n <= count; ++n) {
    if (n + kFetchAhead <= count) list.prefetch_text(n + kFetchAhead);
    block.add(list, n);
    if (block.full()) {
      if (std::string failure = write_fully(files, fd, block.bytes()); !failure.empty())
        return failure;
      block.clear();
    }
  }
  return write_fully(files, fd, block.bytes());
}

// Gives the new file its permission bits and lines, puts it on disk and closes it.
std::string fill_fresh(platform::FileSystem& files, int fd, const platform::FileStatus& data,
                       const NoteList& list, std::span<char> room) {
  std::string failure;
  if (data.exists) {
    int changed = files.change_mode(fd, data.mode);
    if (changed < 0) failure = platform::error_text(changed);
  }
  if (failure.empty()) failure = write_lines(files, fd, list, room);
  if (failure.empty()) {
    int synced = files.sync(fd);
    if (synced < 0) failure = platform::error_text(synced);
  }
  int closed = files.close(fd);
  if (failure.empty() && closed < 0) failure = platform::error_text(closed);
  return failure;
}

void flush_directory(platform::FileSystem& files, const SavePaths& paths, SaveOutcome& outcome) {
  int flushed = files.sync_directory(paths.directory);
  if (flushed < 0 && outcome.message.empty())
    outcome.message = std::string(kNotFlushed) + platform::error_text(flushed);
}

// Where a changed version that could not become the backup is kept: the data file's name with
// ".changed", or a number behind it when that is taken; the name it has, when none is free or
// the rename fails (the next start then makes it the backup, or says why it cannot).
std::string keep_aside(platform::FileSystem& files, const SavePaths& paths) {
  constexpr int kNames = 9;
  for (int n = 1; n <= kNames; ++n) {
    std::string name = paths.data + std::string(kChangedSuffix);
    if (n > 1) name += "-" + std::to_string(n);
    platform::FileStatus taken;
    if (files.status(name, taken) < 0) break;
    if (taken.exists) continue;
    if (files.rename(paths.kept, name) < 0) break;
    return name;
  }
  return paths.kept;
}

SaveOutcome replace_data(platform::FileSystem& files, const SavePaths& paths, bool changed) {
  int linked = files.link(paths.data, paths.kept);
  // Where the file system keeps no second name for a file, the previous file moves to that
  // name instead: the data file is then missing between two renames, which the next start
  // finishes or undoes.
  const bool moved = linked < 0 && links_unsupported(linked);
  if (moved) linked = files.rename(paths.data, paths.kept);
  if (linked < 0) {
    files.remove(paths.fresh);
    return not_saved(platform::error_text(linked));
  }
  int committed = files.rename(paths.fresh, paths.data);
  if (committed < 0) {
    // The previous file first: a crash between the two leaves only the new file, which the
    // next start removes, never a lone previous file that it would take for the backup.
    if (moved)
      files.rename(paths.kept, paths.data);
    else
      files.remove(paths.kept);
    files.remove(paths.fresh);
    return not_saved(platform::error_text(committed));
  }
  SaveOutcome outcome{true, {}};
  int backed_up = files.rename(paths.kept, paths.backup);
  if (backed_up < 0) {
    outcome.message = std::string(kNoBackup) + platform::error_text(backed_up);
    // The previous file goes only when it is the one loaded, whose notes the list holds.
    if (changed) {
      outcome.changed_file = ChangedFile::kKeptAside;
      outcome.changed_file_detail = keep_aside(files, paths);
    } else {
      files.remove(paths.kept);
    }
  }
  flush_directory(files, paths, outcome);
  return outcome;
}

// Why the data file cannot become the backup, as far as that is known before anything is
// written: the backup's name is a directory (a symbolic link there is replaced as any backup
// is), or the data file itself. Empty when nothing tells.
std::string why_no_backup(platform::FileSystem& files, const SavePaths& paths,
                          const platform::FileStatus& backup) {
  if (paths.backup == paths.data) return std::string(kBackupIsTheDataFile);
  if (backup.is_directory && files.link_target(paths.backup).empty())
    return std::string(kFileIsADirectory);
  return {};
}

// The first save where there was no data file: there is no previous file to keep.
SaveOutcome put_in_place(platform::FileSystem& files, const SavePaths& paths) {
  int committed = files.rename(paths.fresh, paths.data);
  if (committed < 0) {
    files.remove(paths.fresh);
    return not_saved(platform::error_text(committed));
  }
  SaveOutcome outcome{true, {}};
  flush_directory(files, paths, outcome);
  return outcome;
}

// Removes the file; one that is missing already is no failure.
std::string remove_if_there(platform::FileSystem& files, const std::string& path) {
  int removed = files.remove(path);
  return platform::cause_of(removed) == platform::Cause::kMissing ? std::string()
                                                                  : platform::error_text(removed);
}

}  // namespace

SavePaths::SavePaths(std::string_view directory_path, std::string_view data_name,
                     std::string_view backup_name)
    : directory(directory_path.empty() ? "." : directory_path),
      data(join(directory_path, data_name)),
      backup(join(directory_path, backup_name)),
      fresh(data + std::string(kFreshSuffix)),
      kept(data + std::string(kKeptSuffix)) {}

SavePaths save_paths_of(platform::FileSystem& files, std::string_view directory,
                        std::string_view data_name, std::string_view backup_name) {
  const SavePaths here(directory, data_name, backup_name);
  const std::string target = files.link_target(here.data);
  if (target.empty()) return here;
  const std::size_t slash = target.rfind('/');
  return SavePaths(target.substr(0, std::max<std::size_t>(slash, 1)), target.substr(slash + 1),
                   backup_name);
}

SaveOutcome save_safely(platform::FileSystem& files, const SavePaths& paths, const NoteList& list,
                        const platform::FileStatus& loaded, unsigned new_mode,
                        std::span<char> room) {
  platform::FileStatus data, backup;
  for (auto [path, status] : {std::pair{&paths.data, &data}, std::pair{&paths.backup, &backup}})
    if (int looked = files.status(*path, *status); looked < 0)
      return not_saved(platform::error_text(looked));
  // A device or a pipe put in the data file's place is not ours to replace.
  if (data.exists && !data.is_regular) return not_saved(std::string(not_regular_text(data)));
  const bool changed = data.exists && !platform::same_version(data, loaded);
  if (changed)
    if (std::string why = why_no_backup(files, paths, backup); !why.empty())
      return {false, {}, ChangedFile::kRefused, why};
  // Exclusive: a file of that name is never written over, whoever left it there.
  int fd = files.open(paths.fresh, O_WRONLY | O_CREAT | O_EXCL, data.exists ? data.mode : new_mode);
  if (fd < 0) return not_saved(platform::error_text(fd, files, paths.fresh));
  if (std::string failure = fill_fresh(files, fd, data, list, room); !failure.empty()) {
    files.remove(paths.fresh);
    return not_saved(failure);
  }
  SaveOutcome outcome;
  if (!data.exists) {
    outcome = put_in_place(files, paths);
  } else if (paths.backup == paths.data) {
    // The data file is a link to a file named like the backup: keeping the previous file under
    // that name would put it over the new one.
    outcome = put_in_place(files, paths);
    if (outcome.saved) outcome.message = std::string(kNoBackup) + std::string(kBackupIsTheDataFile);
  } else if (platform::same_file(data, backup) && files.link_target(paths.backup).empty()) {
    // The backup is a second name of the data file: it keeps the previous file when the new
    // one takes the data file's name, and is the backup as it stands. (A backup that is a
    // symbolic link to the data file is replaced by the previous file, as any backup is.)
    outcome = put_in_place(files, paths);
  } else {
    outcome = replace_data(files, paths, changed);
  }
  if (changed && outcome.saved && outcome.changed_file == ChangedFile::kNone)
    outcome.changed_file = ChangedFile::kBackup;
  return outcome;
}

namespace {

// The data file and the two temporary files of a save, looked at once.
struct SaveFiles {
  platform::FileStatus data, fresh, kept;
  std::string error;
};

SaveFiles look_at(platform::FileSystem& files, const SavePaths& paths) {
  SaveFiles found;
  for (auto [path, status] :
       {std::pair{&paths.data, &found.data}, std::pair{&paths.fresh, &found.fresh},
        std::pair{&paths.kept, &found.kept}})
    if (int looked = files.status(*path, *status); looked < 0) {
      found.error = platform::error_text(looked);
      break;
    }
  return found;
}

// The file that holds the notes in full. Stopped between the renames of a save without a link,
// where the data file is moved aside, it is the new file, complete before the first rename; in
// a save that was undoing itself, the previous file. A new file alone may be a half-written
// first save: none then.
const std::string* complete_file(const SavePaths& paths, const SaveFiles& found) {
  if (found.data.exists) return &paths.data;
  if (!found.kept.exists) return nullptr;
  return found.fresh.exists ? &paths.fresh : &paths.kept;
}

// Finishes or undoes the save that the files found tell of; empty, or the reason it could not.
std::string finish_or_undo(platform::FileSystem& files, const SavePaths& paths, SaveFiles& found) {
  platform::FileStatus& fresh = found.fresh;
  platform::FileStatus& kept = found.kept;
  if (!fresh.exists && !kept.exists) return {};
  if (const std::string* complete = complete_file(paths, found);
      complete && *complete != paths.data) {
    // The data file had been moved aside: the complete file takes its place.
    if (int put = files.rename(*complete, paths.data); put < 0) return platform::error_text(put);
    (complete == &paths.fresh ? fresh : kept).exists = false;
  }
  if (kept.exists && fresh.exists) {
    // Stopped before the new file was put in place: the data file is the previous one.
    if (std::string failure = remove_if_there(files, paths.kept); !failure.empty()) return failure;
  } else if (kept.exists) {
    // Stopped after the new file was put in place: the previous one becomes the backup, unless
    // the backup's name is the data file's. (When the backup was the same file under another
    // name, the rename leaves both names.)
    if (paths.backup != paths.data)
      if (int backed_up = files.rename(paths.kept, paths.backup); backed_up < 0)
        return platform::error_text(backed_up);
    if (std::string failure = remove_if_there(files, paths.kept); !failure.empty()) return failure;
  }
  if (fresh.exists)
    if (std::string failure = remove_if_there(files, paths.fresh); !failure.empty()) return failure;
  int flushed = files.sync_directory(paths.directory);
  return flushed < 0 ? platform::error_text(flushed) : std::string();
}

}  // namespace

InterruptedSave find_interrupted_save(platform::FileSystem& files, const SavePaths& paths) {
  const SaveFiles found = look_at(files, paths);
  if (!found.error.empty()) return {.error = found.error};
  const std::string* complete = complete_file(paths, found);
  return {.waits = found.fresh.exists || found.kept.exists,
          .complete = complete ? *complete : std::string()};
}

Recovery recover_interrupted_save(platform::FileSystem& files, const SavePaths& paths) {
  SaveFiles found = look_at(files, paths);
  if (!found.error.empty()) return {false, found.error};
  return {true, finish_or_undo(files, paths, found)};
}

}  // namespace store
