// The reconciliation of a sync, a pure function: from what the last sync left in agreement, the
// notes as they are now and the files of the vdir as they are now, what each side must take
// from the other so that they agree again, without losing or doubling a note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sync/sync_state.hpp"

namespace vdir_sync {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A note of the list, as the sync compares it.
struct NoteSide {
  std::string identity = {};   // the UID that the export gives it
  std::string digest = {};     // of its event as the export writes it
  std::string same_note = {};  // notes of equal keys are the same note by the import's rule
  std::string content = {};    // all that the note holds: equal for equal notes, comments too
  std::int32_t due_once = 0;   // the day of a one-time note, 0 for a permanent one
};

// What a file of the vdir makes by the import's rules.
enum class Reading {
  kNote,     // a note
  kSkipped,  // a one-time event of a past day, a task, a cancelled event: nothing to say
  kNoNote,   // no note (a weekly event, a damaged file ...): left alone, and named once
};

// A file of the vdir, as the sync compares it.
struct FileSide {
  std::string name = {};
  std::string uid = {};     // its event's UID
  std::string digest = {};  // of its bytes
  Reading reading = Reading::kNote;
  std::string same_note = {};  // for kNote: the key of the note it makes
  std::string content = {};    // for kNote: all that its note holds
};

enum class Change {
  kAddNote,      // a new file (or one rescheduled from the past): its note is added
  kReplaceNote,  // a file changed elsewhere: its note replaces the note of the pair
  kDeleteNote,   // a file deleted elsewhere (or moved into the past): its note is deleted
  kSendNote,     // a new note: written as a new file, named after its identity
  kRewriteFile,  // the export writes the note otherwise now: its file (ours) written again
  kDeleteFile,   // a note deleted here: its file is deleted
  kKeepBoth,     // both sides changed one note: the file's note added as a note of its own
  // A file that cannot be a note, or (kNote) makes one that the notes hold with another file:
  // named, and never written or deleted.
  kLeaveAlone,
  kCannotSend,  // a new note whose file name another event of the vdir holds: named
};

struct Action {
  Change change = Change::kAddNote;
  std::size_t note = kNone;  // the note acted on or for (kNone for a note that is added)
  std::size_t file = kNone;  // the file acted on or from (kNone for a file that is written)
};

// A pair as it will be when the plan is carried out.
struct Link {
  std::size_t file = kNone;  // kNone: the file that kSendNote writes for the note
  std::size_t note = kNone;  // kNone: the note that the file adds
  bool file_left_alone = false;
};

struct Plan {
  std::vector<Action> actions = {};
  std::vector<Link> links = {};
  // The files that hold no note of ours (by index), for the state.
  std::vector<std::size_t> left_alone = {};
};

// The name of the file that a note is sent as: its identity, the UID of its event, and ".ics".
std::string file_name_for(std::string_view identity);

// The plan of a sync on day today. A pair of the last sync whose note and file are both still
// as they were stays; otherwise:
// - a note gone with its file unchanged deletes the file; with the file changed, both are kept
//   (the file's note added); a one-time note that expired leaves its file in the calendar;
// - a file gone deletes its note, and a file changed replaces it;
// - a new file adds its note, unless the notes hold that note already without a file, which
//   it then pairs with (what a sync stopped half way left behind);
// - a new note is sent as a new file.
// A file that cannot be a note is never written or deleted, and named once (again when it
// changes).
Plan reconcile(const SyncState& last, const std::vector<NoteSide>& notes,
               const std::vector<FileSide>& files, std::int32_t today);

}  // namespace vdir_sync
