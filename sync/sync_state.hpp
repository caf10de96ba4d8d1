// What the last sync left in agreement between the notes and a vdir: for each pair the file, its
// event's UID and a digest of its bytes, and the note's identity (the export's UID) and digest;
// and the files left alone, so that each is named once. Written as lines of text, a field to a
// tab; small, and rebuilt by the next sync when it is lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vdir_sync {

// A file and a note that the last sync left in agreement.
struct SyncedPair {
  std::string file = {};         // its name in the vdir
  std::string uid = {};          // the UID of the file's event
  std::string file_digest = {};  // of the file's bytes as the last sync left them
  std::string note = {};         // the note's identity: the UID that the export gives it
  std::string note_digest = {};  // of the note's event as the export wrote it
  std::int32_t due_once = 0;     // the day of a one-time note, 0 for a permanent one
  // The file was changed elsewhere into an event that cannot be a note: the note stays as it
  // was, and the file is not the sync's to write or delete.
  bool file_left_alone = false;

  bool operator==(const SyncedPair&) const = default;
};

// A file of the vdir that holds no note of ours, as it was when it was last met.
struct LeftAlone {
  std::string file = {};
  std::string digest = {};

  bool operator==(const LeftAlone&) const = default;
};

struct SyncState {
  std::vector<SyncedPair> pairs = {};
  std::vector<LeftAlone> left_alone = {};

  bool operator==(const SyncState&) const = default;
};

// The state as the bytes of its file, for the vdir and the notes' directory named in it.
std::string format_state(const SyncState& state, std::string_view vdir, std::string_view notes);
// Reads the bytes of a state file of the vdir and the notes' directory into state: empty, or
// what is wrong with it (the number of a damaged line, or the vdir and notes it belongs to).
std::string parse_state(std::string_view bytes, std::string_view vdir, std::string_view notes,
                        SyncState& state);

}  // namespace vdir_sync
