// The update of the notes by a mode without terminal: the screens' lock, load and save, with
// every stop box of the load turned into a refusal, since nobody is there to press Enter.
#include "app/notes_update.hpp"

#include <string_view>

#include "store/run_lock.hpp"

namespace app {
namespace {

std::string refusal(const store::NoteStore& store, std::string_view error_text) {
  std::string line =
      "agendor9: the notes in " + store::clipped(store.DATA_NAME) + " cannot be changed: ";
  // The store's own wording for a full list would say little on standard error, so the limit
  // itself is named; other reasons pass through unchanged.
  if (error_text == store::kInsufficientMemory)
    line +=
        "the file holds more notes than the list's " + std::to_string(store::NoteList::kMaxEntries);
  else
    line += error_text;
  return line + "\n";
}

}  // namespace

// In a preview store_ is handed read_only_, which must therefore stay declared before it in the
// class to be built first.
NotesUpdate::NotesUpdate(platform::FileSystem& files, std::int32_t today, UpdateUse use,
                         const std::string& directory)
    : files_(files),
      use_(use),
      read_only_(files),
      store_(use == UpdateUse::kChange ? files : static_cast<platform::FileSystem&>(read_only_),
             directory,
             use == UpdateUse::kChange ? store::Access::kReadWrite : store::Access::kReadOnly) {
  if (use == UpdateUse::kChange) {
    const store::RunLock lock = store::lock_notes(files_, directory);
    if (!lock.busy.empty()) {
      trouble_ = "agendor9: " + lock.busy + "\n";
      // Leaves before LOAD_NOTES, so the data file is not read; trouble_ is set, and save()
      // refuses.
      return;
    }
    if (!lock.unlocked.empty())
      unlocked_ = "agendor9: the notes are not locked (" + lock.unlocked +
                  "): another agendor9 could open them too\n";
  }
  store_.LOAD_NOTES(
      today, [](store::DataFile&, const store::NOTE_REC&) {},
      [this](std::string_view error_text) {
        // The first reason is kept, and a later one does not replace it.
        if (trouble_.empty()) trouble_ = refusal(store_, error_text);
      });
}

int NotesUpdate::add(const store::NOTE_REC& note) {
  // LIST_ADD takes the note from list_buffer, so this comes first.
  store_.list_buffer = note;
  if (!store_.NOTE_LIST.LIST_ADD().empty()) return 0;
  return store_.NOTE_LIST.LIST_POSITION();
}

bool NotesUpdate::remove(int n) {
  // LIST_GET makes note n the one LIST_DELETE removes; when it fails, && stops there and nothing
  // is deleted.
  return store_.NOTE_LIST.LIST_GET(n).empty() && store_.NOTE_LIST.LIST_DELETE().empty();
}

store::SaveOutcome NotesUpdate::save() {
  // Tested before trouble_, so a preview gets this answer even when its load failed.
  if (use_ == UpdateUse::kPreview) return {false, "agendor9: a preview saves nothing\n"};
  if (!trouble_.empty()) return {false, trouble_};
  store::SaveOutcome outcome = store_.SAVE_NOTES();
  if (!outcome.message.empty()) outcome.message = "agendor9: " + outcome.message + "\n";
  return outcome;
}

}  // namespace app
