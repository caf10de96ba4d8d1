// LOAD_NOTES and SAVE_NOTES. Loading reads every line in file order, runs the daily check and
// the ageing of each note as it comes, and sorts the kept notes once at the end: the order is
// the one that inserting each note in turn would give, without moving the list once per note.
#include "store/note_store.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "store/run_lock.hpp"
#include "values/dates.hpp"

namespace store {
namespace {

// The largest day number that the five characters of NOTE_DATE hold (11 October 2074).
constexpr std::int32_t kLargestStoredDate = 99999;

constexpr std::string_view kNotRead = " COULD NOT BE READ: ";
constexpr std::string_view kReadInPart = " READ IN PART: ";
constexpr std::string_view kSaveLeftOver = " HAS AN INTERRUPTED SAVE: ";
constexpr std::string_view kChangedWhileRead = "FILE CHANGED WHILE BEING READ";
constexpr std::string_view kNoCompleteFile = "INTERRUPTED SAVE LEFT NO COMPLETE FILE";
constexpr std::string_view kChangedSinceRead = " HAD CHANGED SINCE IT WAS READ";
constexpr std::string_view kSavedChanged = "SAVED; ";
constexpr std::string_view kThatVersionIs = ": THAT VERSION IS ";
constexpr std::string_view kNotSavedChanged = "NOT SAVED: ";
constexpr std::string_view kCannotBecome = "AND CANNOT BECOME ";

// Moves the note to its first anniversary on or after today, year by year from its stored
// month and day (so 29 February lands on 1 March in a common year and stays there); NOTE_DAY
// keeps its first 7 characters and takes the new day name. A note whose date is no day number,
// or whose anniversary would not fit NOTE_DATE, stays as it is.
void move_forward(NOTE_REC& note, std::int32_t today) {
  std::int32_t date = stored_day_number(std::as_const(note).NOTE_DATE());
  if (date == 0) return;
  const std::int32_t month = values::MONTH(date);
  const std::int32_t day = values::DAY(date);
  std::int32_t year = values::YEAR(date);
  while (date < today) {
    date = values::DATE(month, day, ++year);
    if (date == 0 || date > kLargestStoredDate) return;
  }
  values::assign(note.NOTE_DATE(), date);
  values::TextVar shown = note.NOTE_DAY();
  std::string day_text(shown.data(), 7);
  day_text += ' ';
  day_text += day_name(date);
  values::assign(shown, day_text);
}

}  // namespace

namespace {

// A stored date as a number, as to_number reads it; the five digits of every date the program
// writes are read straight away, since every note of a load is read so twice.
std::int32_t date_number(std::string_view date) {
  const int day = five_digit_day(date);
  return day >= 0 ? day : values::to_number(date);
}

// Every line loaded is asked: the first character is nearly always the answer.
bool all_blank(const NOTE_REC& note) {
  return note.all().find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::int32_t stored_day_number(std::string_view date) {
  std::int32_t day = date_number(date);
  return day >= values::kFirstDay && day <= values::kLastDay ? day : 0;
}

namespace {

// Loading drops a note of this kind and stored date: one due once, on a day before today.
bool due_once_before(char kind, std::int32_t date, std::int32_t today) {
  return today != kNoDay && kind == 'S' && date < today;
}

// What loading makes of the note whose stored date reads as date (see age): dropped, kept as
// it is, or kept and (when its date is a day number) moved forward.
enum class Aged { kDropped, kAsRead, kMoved };
Aged aged(NOTE_REC& note, std::int32_t date, std::int32_t today) {
  if (due_once_before(note.NOTE_KIND()[0], date, today)) return Aged::kDropped;
  if (today == kNoDay || date >= today) return Aged::kAsRead;
  move_forward(note, today);
  return Aged::kMoved;
}

}  // namespace

bool expired(std::string_view note, std::int32_t today) {
  return note.size() > 5 && due_once_before(note[5], date_number(note.substr(0, 5)), today);
}

Fate age(NOTE_REC& note, std::int32_t today) {
  return aged(note, date_number(std::as_const(note).NOTE_DATE()), today) == Aged::kDropped
             ? Fate::kDrop
             : Fate::kKeep;
}

NoteStore::NoteStore(platform::FileSystem& files, std::string directory, Access access)
    : NOTE_FILE(files, directory, FILE_NAME, file_buffer.all()),
      files_(files),
      directory_(std::move(directory)),
      access_(access) {}

SavePaths NoteStore::save_paths() const {
  return save_paths_of(files_, directory_, clipped(DATA_NAME), clipped(BACKUP_NAME));
}

// The kept list has its name for the backup's too: a list kept before is replaced by the newer
// one in the one rename, and nothing is left beside it.
SavePaths NoteStore::interrupted_paths() const {
  const std::string name = clipped(kInterruptedFileName);
  return {save_paths().directory, name, name};
}

void NoteStore::refuse_saving(std::string_view why, std::string_view reason) {
  if (!save_refusal_.empty()) return;
  save_refusal_ = "NOT SAVED, ";
  // The file that was being read: the data file, or the kept notes of an interrupted run.
  save_refusal_ += clipped(FILE_NAME);
  save_refusal_ += why;
  save_refusal_ += reason;
}

bool NoteStore::open_data_file(bool may_create, const StopBox& stop_box) {
  std::string opened =
      access_ == Access::kReadOnly ? NOTE_FILE.open_for_reading() : NOTE_FILE.open();
  if (!NOTE_FILE.is_open()) {
    // Only a missing file is created: one that exists but does not open is never emptied.
    platform::FileStatus status;
    if (files_.status(NOTE_FILE.path(), status) != 0 || status.exists) {
      stop_box(opened);
      refuse_saving(kNotRead, opened);
      return false;
    }
    if (may_create) NOTE_FILE.create();  // a file that cannot be made leaves the list empty
    if (!NOTE_FILE.is_open()) return false;
  }
  // Read-only is enough for loading. What the file is now tells, later, whether another
  // program has changed it.
  files_.status(NOTE_FILE.path(), loaded_);
  return true;
}

bool NoteStore::read_complete_file(const StopBox& stop_box) {
  const SavePaths paths = save_paths();
  // A status that fails here fails again when the data file is opened, which says why.
  const InterruptedSave left = find_interrupted_save(files_, paths);
  interrupted_save_waits_ = left.waits;
  if (!left.waits) return true;
  if (left.complete.empty()) {
    stop_box(kNoCompleteFile);
    refuse_saving(kNotRead, kNoCompleteFile);
    return false;
  }
  if (left.complete != paths.data) NOTE_FILE.stand_in(left.complete);
  return true;
}

bool NoteStore::unchanged_since_loaded() {
  platform::FileStatus now;
  return files_.status(NOTE_FILE.path(), now) == 0 && platform::same_version(now, loaded_);
}

NoteStore::ReadNote NoteStore::read_note(std::size_t filled) const {
  const std::string_view date = file_buffer.NOTE_DATE();
  const int day = five_digit_day(date);
  return {.date = day >= 0 ? day : values::to_number(date), .day = day, .filled = filled};
}

NoteStore::Offer NoteStore::keep(std::int32_t today, const ReadNote& note,
                                 const StopBox& stop_box) {
  ReadNote kept = note;
  switch (aged(file_buffer, note.date, today)) {
    case Aged::kDropped:
      return Offer::kDropped;
    case Aged::kAsRead:
      break;
    case Aged::kMoved:
      // A new date and day name: they end before the note's text.
      kept = read_note(std::max<std::size_t>(note.filled, 17));
      break;
  }
  // Straight from the file buffer: the list buffer, which LIST_ADD takes its copy from, is
  // given the last note offered when loading ends (see LOAD_NOTES).
  if (NOTE_LIST.add_unsorted(file_buffer, kept.day, kept.filled)) return Offer::kKept;
  // The list is full: once said, the rest of the file would not fit either. Where memory ran
  // out before the list's last place, the rest of the file is there still, and a save would
  // lose it; past the last place, no run could ever hold it.
  list_buffer = file_buffer;
  stop_box(kInsufficientMemory);
  if (NOTE_LIST.loaded_unsorted() < NoteList::kMaxEntries)
    refuse_saving(kReadInPart, kInsufficientMemory);
  return Offer::kListFull;
}

void NoteStore::LOAD_NOTES(std::int32_t today, const TodayCheck& today_check,
                           const StopBox& stop_box, Source source) {
  assert(NOTE_LIST.LIST_COUNT() == 0 && "the notes are loaded once, into the empty list");
  const Recovery recovery =
      access_ == Access::kReadOnly ? Recovery{} : recover_interrupted_save(files_, save_paths());
  if (!recovery.error.empty()) {
    stop_box(recovery.error);
    // Files that cannot even be looked at are no interrupted save: nothing of them is read.
    refuse_saving(recovery.looked ? kSaveLeftOver : kNotRead, recovery.error);
  }
  // Whether the note offered last went into the list.
  bool last_kept = false;
  // A keeping of an interrupted run that was itself cut short leaves only its temporary file.
  if (access_ == Access::kReadWrite) recover_interrupted_save(files_, interrupted_paths());
  if (source == Source::kInterruptedRun && interrupted_run()) {
    FILE_NAME = kInterruptedFileName;
    took_interrupted_run_ = true;
  }
  const bool may_create =
      recovery.error.empty() && access_ == Access::kReadWrite && !took_interrupted_run_;
  const bool readable =
      recovery.looked && (access_ == Access::kReadWrite || read_complete_file(stop_box));
  if (readable && open_data_file(may_create, stop_box)) {
    NOTE_FILE.position();
    while (!NOTE_FILE.end_of_file()) {
      if (std::string error = NOTE_FILE.read_next(); !error.empty()) {
        // The read has not moved on: going on would read the same place for ever.
        stop_box(error);
        refuse_saving(kReadInPart, error);
        break;
      }
      if (all_blank(file_buffer)) continue;  // a blank line holds no note
      ReadNote note = read_note(NOTE_FILE.record_filled());
      if (today != kNoDay && note.date == today) {
        const NOTE_REC as_read = file_buffer;
        today_check(NOTE_FILE, file_buffer);
        if (!unchanged_since_loaded()) {
          // Another program (the greeting program, say) changed the file meanwhile: the rest
          // of it is no longer behind the note just read. The note stays as it was read, the
          // rest is not read, and nothing is saved over the file that is there now.
          file_buffer = as_read;
          stop_box(kChangedWhileRead);
          refuse_saving(kReadInPart, kChangedWhileRead);
          const Offer offer = keep(today, note, stop_box);
          if (offer != Offer::kDropped) last_kept = offer == Offer::kKept;
          break;
        }
        note = read_note(kRecordWidth);  // as the check left it
      }
      const Offer offer = keep(today, note, stop_box);
      if (offer == Offer::kListFull) {
        last_kept = false;
        break;
      }
      if (offer == Offer::kKept) last_kept = true;
    }
    NOTE_FILE.close();
  }
  NOTE_LIST.sort_added();
  // The list buffer as copying each note into it before LIST_ADD would have left it: the note
  // added last, which the sort leaves current.
  if (last_kept) list_buffer = NOTE_LIST.entry(NOTE_LIST.LIST_POSITION());
  if (took_interrupted_run_) {
    // The data file as it is now is the one that the next save replaces as the previous one.
    FILE_NAME = DATA_NAME;
    files_.status(NOTE_FILE.path(), loaded_);
  }
}

std::optional<platform::FileStatus> NoteStore::interrupted_run() const {
  platform::FileStatus status;
  if (files_.status(interrupted_paths().data, status) != 0 || !status.is_regular) return {};
  return status;
}

std::string NoteStore::discard_interrupted_run() {
  const int removed = files_.remove(interrupted_paths().data);
  return platform::cause_of(removed) == platform::Cause::kMissing ? std::string()
                                                                  : platform::error_text(removed);
}

SaveOutcome NoteStore::save_interrupted_run() {
  assert(access_ == Access::kReadWrite && "a store that only reads never saves");
  if (!save_refusal_.empty() || !NOTE_LIST.changed()) return {};
  const SavePaths paths = interrupted_paths();
  const std::string data_path = save_paths().data;
  platform::FileStatus kept, data;
  for (auto [path, status] : {std::pair{&paths.data, &kept}, std::pair{&data_path, &data}})
    if (int looked = files_.status(*path, *status); looked < 0)
      return {false, platform::error_text(looked)};
  // What is there is the version to replace, whoever wrote it; the notes are no more open to
  // others in it than in the data file; and with no backup by design, none is missed.
  SaveOutcome outcome = save_safely(files_, paths, NOTE_LIST, kept, data.exists ? data.mode : 0666);
  if (outcome.saved) outcome.message.clear();
  return outcome;
}

std::string NoteStore::remove_taken_run() {
  took_interrupted_run_ = false;
  const std::string failure = discard_interrupted_run();
  if (failure.empty()) return {};
  return "SAVED, BUT " + clipped(kInterruptedFileName) + " NOT REMOVED: " + failure;
}

SaveOutcome NoteStore::SAVE_NOTES() {
  assert(access_ == Access::kReadWrite && "a store that only reads never saves");
  if (!save_refusal_.empty()) return {false, save_refusal_};
  const SavePaths paths = save_paths();
  // The lines go out through the read-ahead buffer of the load, whose pages are in use already.
  SaveOutcome outcome =
      save_safely(files_, paths, NOTE_LIST, loaded_, kNewFileMode, NOTE_FILE.read_ahead_room());
  // The file put in place is the run's now: another name of it is kept out as the one loaded
  // was.
  if (outcome.saved) lock_saved_notes(files_, paths);
  if (outcome.saved && took_interrupted_run_)
    if (std::string failure = remove_taken_run(); !failure.empty())
      outcome.message += (outcome.message.empty() ? "" : "\n") + failure;
  // A file that another program wrote while the list was on the screen became the backup like
  // any previous file, or was kept aside; the user is told where, since that version is now
  // only there. The save's own message, when it has one, stays on the line above.
  const std::string changed = clipped(DATA_NAME) + std::string(kChangedSinceRead);
  switch (outcome.changed_file) {
    case ChangedFile::kNone:
      break;
    case ChangedFile::kRefused:
      outcome.message = std::string(kNotSavedChanged) + changed + "\n" +
                        std::string(kCannotBecome) + clipped(BACKUP_NAME) + ": " +
                        outcome.changed_file_detail;
      break;
    case ChangedFile::kBackup:
    case ChangedFile::kKeptAside: {
      const std::string& kept = outcome.changed_file_detail;
      const std::string where = outcome.changed_file == ChangedFile::kBackup
                                    ? clipped(BACKUP_NAME)
                                    : kept.substr(kept.rfind('/') + 1);
      outcome.message += outcome.message.empty() ? std::string(kSavedChanged) : "\n";
      outcome.message += changed + std::string(kThatVersionIs) + where;
      break;
    }
  }
  return outcome;
}

}  // namespace store
