// Changing the notes without the screens (the import of other calendars, the sync): under the
// program's lock, loaded as the screens load them at start, changed through the list's own
// insertion and deletion, and written through the screens' safe save.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.hpp"
#include "platform/read_only_files.hpp"
#include "store/note_rec.hpp"
#include "store/note_store.hpp"

namespace app {

// What the update is for.
enum class UpdateUse {
  // The notes are changed and saved: the lock is taken, a missing data file made, an
  // interrupted save finished, as the screens do at start.
  kChange,
  // Only to see what a change would do (--dry-run): the data file is read as the modes that
  // print read it, without lock, and nothing is made, finished or written.
  kPreview,
};

class NotesUpdate {
 public:
  // Takes the lock (for kChange) and loads the data file of the directory as the screens' start
  // does on day today: the day's rolls and expiries, no alert. A load that the screens would
  // show the stop box for (a file read in part or that cannot be read, one that is not a
  // regular file, one of more notes than the list holds), an interrupted save that cannot be
  // finished, and the lock held by another program, leave the update refused: see trouble().
  NotesUpdate(platform::FileSystem& files, std::int32_t today, UpdateUse use,
              const std::string& directory = ".");

  // Why the notes cannot be changed: the line for standard error, or empty. Nothing is saved
  // when it is not empty.
  const std::string& trouble() const { return trouble_; }
  // No lock could be taken at all (as the screens, the update goes on without one): the line
  // for standard error, or empty.
  const std::string& unlocked() const { return unlocked_; }

  int count() const { return store_.NOTE_LIST.LIST_COUNT(); }
  // Note n, 1 to count(), in the list's order (by date).
  const store::NOTE_REC note(int n) const { return store_.NOTE_LIST.entry(n); }

  // Inserts the note at its place by date, behind the notes of its date (LIST_ADD); its
  // position from 1, or 0 when the list is full.
  int add(const store::NOTE_REC& note);
  // Removes note n (LIST_GET, LIST_DELETE); false when there is no such note.
  bool remove(int n);

  // Saves the list as the screens' Ctrl-Enter does: the data file before it becomes
  // AGENDO.BAK. Refused (nothing written) for a preview or when trouble() is not empty. The
  // message is the line for standard error, empty when all went well.
  store::SaveOutcome save();

 private:
  platform::FileSystem& files_;
  UpdateUse use_;
  // The services of a preview: reads pass, every change is refused.
  platform::ReadOnlyFiles read_only_;
  store::NoteStore store_;
  std::string trouble_;
  std::string unlocked_;
};

}  // namespace app
