// Writing the data file so that no failure and no crash can lose it: the new content goes to a
// temporary file that is flushed to disk before it replaces the data file in one rename, and
// the previous data file becomes the backup. An interrupted save is finished or undone at the
// next start.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"
#include "store/note_list.hpp"

namespace store {

// The files a save touches, as paths: the names (without trailing blanks) in the directory.
struct SavePaths {
  SavePaths(std::string_view directory, std::string_view data_name, std::string_view backup_name);
  std::string directory;
  std::string data;    // AGENDO.FIL
  std::string backup;  // AGENDO.BAK
  std::string fresh;   // the new content until it is put in place
  std::string kept;    // the previous content, linked here until it becomes the backup
};

// The paths of a save of the data file named data_name in the directory. A data file that is a
// symbolic link is saved where the notes really are: the new file, the temporary names and the
// backup go beside the file the link leads to, and the link stays. (Renaming over the link
// would replace it with a file and leave the notes behind it old.)
SavePaths save_paths_of(platform::FileSystem& files, std::string_view directory,
                        std::string_view data_name, std::string_view backup_name);

// The permission bits of a data file that a save makes where there was none.
inline constexpr unsigned kNewFileMode = 0666;

// What became of a version of the data file that another program wrote since it was read.
enum class ChangedFile {
  kNone,       // the data file was the one loaded (or there was none)
  kBackup,     // it is the backup now
  kKeptAside,  // it could not become the backup and is kept under a name of its own
  kRefused,    // it cannot become the backup: nothing was saved, nothing written
};

struct SaveOutcome {
  // The data file holds the list.
  bool saved = false;
  // Empty when all went well; otherwise what to tell the user: why nothing was saved (the data
  // file and the backup are as they were), or what went wrong after the list was saved.
  std::string message;
  ChangedFile changed_file = ChangedFile::kNone;
  // kKeptAside: the path it was kept under; kRefused: why it cannot become the backup.
  std::string changed_file_detail{};
};

// Writes the entries of the list, one line each, as the new data file; the previous data file
// becomes the backup and keeps its permission bits on the new one. loaded is the data file as
// it was read. A backup that is a second name of the data file (a hard link) keeps the previous
// file as it is; when the backup's name is the data file itself (the data file is a symbolic
// link to a file of that name), no backup is made and the message says so. Anything but a
// regular file under the data file's name is never replaced, and a version of the data file
// that another program wrote since it was read is never deleted: one that cannot become the
// backup (the backup a directory, or its name the data file's) refuses the save before anything
// is written; one whose rename to the backup fails is kept under a name of its own. A data file
// that the save makes where there was none gets new_mode's permission bits, as far as the umask
// lets it. The lines are gathered in room, memory the caller lends for the save (in blocks of
// its size), or, when it is too small for that, in 256 KiB of the save's own.
SaveOutcome save_safely(platform::FileSystem& files, const SavePaths& paths, const NoteList& list,
                        const platform::FileStatus& loaded, unsigned new_mode = kNewFileMode,
                        std::span<char> room = {});

// What a save that was interrupted left, as the recovery below would settle it.
struct InterruptedSave {
  // A temporary file of the save is there.
  bool waits = false;
  // The file that holds the notes in full: the data file, or the temporary file that would take
  // its place; empty when none does (a new file alone, no data file: it may be half written).
  std::string complete{};
  // A status that failed, and its reason: nothing is known then.
  std::string error{};
};
InterruptedSave find_interrupted_save(platform::FileSystem& files, const SavePaths& paths);

// Finishes or undoes a save that was interrupted, so that the data file holds complete content
// and no temporary file is left: a new content that had not replaced the data file is removed,
// unless the save had already moved the data file aside; a previous content that had not
// become the backup becomes it. The error is empty, or the reason it could not.
struct Recovery {
  // The files could be looked at (else the reason is the error, and nothing was done).
  bool looked = true;
  std::string error{};
};
Recovery recover_interrupted_save(platform::FileSystem& files, const SavePaths& paths);

}  // namespace store
