// The anniversary store of one run: the file buffer and the list buffer, the file names,
// NOTE_LIST and the data file NOTE_FILE; LOAD_NOTES at start (with the daily check of today's
// notes, the roll-forward of permanent notes and the expiry of one-time notes) and SAVE_NOTES
// on Ctrl-Enter.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"
#include "store/data_file.hpp"
#include "store/note_list.hpp"
#include "store/note_rec.hpp"
#include "store/safe_save.hpp"

namespace store {

// Called by LOAD_NOTES for each note dated today, in file order, with the note in the file
// buffer. It may read the note again (position the file at file.current_line_position() taken
// before, and read next), and returns with the note in the file buffer and the file behind it.
using TodayCheck = std::function<void(DataFile& file, const NOTE_REC& entry)>;
// Shows the stop box with the error text and returns when the user goes on; ending the
// program there (Esc) does not return.
using StopBox = std::function<void(std::string_view error_text)>;

// How a run uses the data file.
enum class Access {
  // The screens: a missing file is made, an interrupted save finished, the list saved.
  kReadWrite,
  // The modes that only print the notes: the file is opened for reading; nothing is made,
  // finished, written or saved (SAVE_NOTES is not called).
  kReadOnly,
};

// Where LOAD_NOTES reads the notes from: the data file, or the notes that a run closed from
// outside kept in AGENDO.SAV (taken at the next start as the list, as if loaded).
enum class Source { kDataFile, kInterruptedRun };

// The day that LOAD_NOTES is given to keep every note as the file holds it: none is checked,
// dropped or moved.
inline constexpr std::int32_t kNoDay = 0;

// What loading on day today makes of a note: dropped when it was due once on a past day, else
// kept, a permanent one of a past day moved to its first anniversary on or after today (a note
// whose date is no day number stays as it is).
enum class Fate { kKeep, kDrop };
Fate age(NOTE_REC& note, std::int32_t today);
// The note (a record, or its characters up to the last non-blank one) was due once on a day
// before today: loading drops it.
bool expired(std::string_view note, std::int32_t today);

// The day number that NOTE_DATE holds, read by the value rules as the expiry of one-time notes
// reads it (leading blanks and a sign allowed, digits up to the first other character), when it
// is a day from 1 January 1801 to 31 December 2099; 0 for anything else.
std::int32_t stored_day_number(std::string_view date);

class NoteStore {
 public:
  // The data file and its backup are looked for in the directory (the current one by default).
  explicit NoteStore(platform::FileSystem& files, std::string directory = ".",
                     Access access = Access::kReadWrite);
  NoteStore(const NoteStore&) = delete;
  NoteStore& operator=(const NoteStore&) = delete;

  // Fills NOTE_LIST from the data file, creating it when it is missing, and leaves it closed.
  // today is the day number of the system date. On the way: a save that a crash interrupted is
  // finished or undone; blank lines are dropped; a one-time note of a past day is dropped; a
  // permanent note of a past day moves to its first anniversary on or after today (a note whose
  // date is no day number stays as it is); each note of today goes to the check first. A data
  // file that exists but cannot be opened (also one that is not a regular file), a read error
  // (memory for the read-ahead block included), a file changed by another program during the
  // check of today's notes, a note that memory has no room for ("INSUFFICIENT MEMORY") and the
  // first note past the last place of the list show the stop box and end loading; after all
  // but the last SAVE_NOTES is refused for the run, since the file was not read in full. With
  // Access::kReadOnly nothing is made or finished: a missing file leaves the list empty, and of
  // an interrupted save the file is read that its recovery would keep as the data file (the
  // stop box when there is none).
  // From Source::kInterruptedRun the notes are read from AGENDO.SAV (the data file when it has
  // gone meanwhile), and the data file as it is now is the one the next save replaces.
  void LOAD_NOTES(std::int32_t today, const TodayCheck& today_check, const StopBox& stop_box,
                  Source source = Source::kDataFile);

  // Writes NOTE_LIST as the data file and keeps the previous one as the backup, safely: on any
  // failure before the new file is in place both files stay exactly as they were. Does nothing
  // but say why when the load refused saving. When another program has changed the data file
  // since it was loaded, the save goes ahead and its message says that the changed file is now
  // the backup. The caller holds Ctrl-Break back meanwhile
  // (FormService::hold_break), shows the message when there is one, and stays on the list when
  // nothing was saved.
  SaveOutcome SAVE_NOTES();

  // Why SAVE_NOTES is refused in this run; empty when it is not.
  const std::string& save_refusal() const { return save_refusal_; }
  // A store that only reads found a save interrupted, which the next start that may write
  // finishes.
  bool interrupted_save_waits() const { return interrupted_save_waits_; }

  // AGENDO.SAV beside the data file (where the notes really are), left by a run that was closed
  // from outside: its status when it is there as a regular file.
  std::optional<platform::FileStatus> interrupted_run() const;
  // Removes AGENDO.SAV; empty, or why it could not.
  std::string discard_interrupted_run();
  // For a run closed from outside: writes NOTE_LIST to AGENDO.SAV through the steps of the safe
  // save (a kept list there is replaced; the data file and the backup are never touched), when
  // the user changed the list in this run and its save is not refused; nothing otherwise.
  // saved tells whether it was written. A save after the notes were taken from AGENDO.SAV
  // removes it.
  SaveOutcome save_interrupted_run();

  NOTE_REC file_buffer;
  NOTE_REC list_buffer;
  FileName FILE_NAME = kDataFileName;
  FileName DATA_NAME = kDataFileName;
  FileName BACKUP_NAME = kBackupFileName;
  NoteList NOTE_LIST{list_buffer};
  DataFile NOTE_FILE;

 private:
  // Opens the data file, creating it only when it is missing (and may_create); false when
  // there is nothing to load.
  bool open_data_file(bool may_create, const StopBox& stop_box);
  // Only reading: the file to read when a save was interrupted; false, after the stop box, when
  // none holds the notes in full.
  bool read_complete_file(const StopBox& stop_box);
  // The note in the file buffer as loading reads it: its stored date as a number, the day its
  // five digits name (-1 when they are not five digits), and how many of its characters may be
  // other than blanks.
  struct ReadNote {
    std::int32_t date;
    int day;
    std::size_t filled;
  };
  ReadNote read_note(std::size_t filled) const;
  // Ages the note in the file buffer and keeps it in the list unless it is dropped; when the
  // list is full, the note goes to the list buffer, the stop box says so, and loading ends.
  enum class Offer { kDropped, kKept, kListFull };
  Offer keep(std::int32_t today, const ReadNote& note, const StopBox& stop_box);
  // The data file is still the file, with the size and modification time, that was opened.
  bool unchanged_since_loaded();
  void refuse_saving(std::string_view why, std::string_view reason);
  SavePaths save_paths() const;
  SavePaths interrupted_paths() const;
  // After a save of the notes taken from AGENDO.SAV: that file goes; why it could not, or empty.
  std::string remove_taken_run();

  platform::FileSystem& files_;
  std::string directory_;
  Access access_;
  std::string save_refusal_;
  bool interrupted_save_waits_ = false;
  // The data file as it was opened for loading (missing when it was not).
  platform::FileStatus loaded_;
  bool took_interrupted_run_ = false;
};

}  // namespace store
