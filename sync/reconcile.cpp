// The reconciliation in three passes: the pairs of the last sync (first which of their notes
// go, so that what stays is known, then what each pair comes to), the files that are new to the
// sync, and the notes that are. Notes are matched with files by the import's rule of the same
// note, one to one, so that a note and the file that a stopped sync wrote for it (or an event
// made on both sides alike) become a pair instead of a copy.
#include "sync/reconcile.hpp"

#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace vdir_sync {
namespace {

enum class FileNow { kMissing, kUnchanged, kChanged };

// A pair of the last sync with its note and file found among the present ones.
struct Resolved {
  const SyncedPair* pair = nullptr;
  std::size_t note = kNone;
  std::size_t file = kNone;
  FileNow file_now = FileNow::kMissing;
  bool note_goes = false;
};

class Planner {
 public:
  Planner(const SyncState& last, const std::vector<NoteSide>& notes,
          const std::vector<FileSide>& files, std::int32_t today)
      : last_(last), notes_(notes), files_(files), today_(today) {}

  Plan plan() {
    resolve_pairs();
    index_free_notes();
    for (const Resolved& resolved : resolved_)
      settle_pair(resolved);
    for (std::size_t f = 0; f < files_.size(); ++f)
      if (!file_taken_[f]) take_new_file(f);
    for (std::size_t n = 0; n < notes_.size(); ++n)
      if (!note_taken_[n]) send(n);
    record_left_alone();
    return std::move(plan_);
  }

 private:
  void resolve_pairs() {
    std::unordered_map<std::string, std::size_t> note_of;
    for (std::size_t n = 0; n < notes_.size(); ++n)
      note_of.emplace(notes_[n].identity, n);
    for (std::size_t f = 0; f < files_.size(); ++f)
      file_of_.emplace(files_[f].name, f);
    note_taken_.assign(notes_.size(), false);
    file_taken_.assign(files_.size(), false);
    std::unordered_set<std::string> seen_notes, seen_files;
    for (const SyncedPair& pair : last_.pairs) {
      // A name or an identity twice (a state edited by hand): the first pair counts.
      if (!seen_files.insert(pair.file).second || !seen_notes.insert(pair.note).second) continue;
      Resolved resolved{.pair = &pair};
      if (auto found = note_of.find(pair.note); found != note_of.end()) {
        resolved.note = found->second;
        note_taken_[resolved.note] = true;
      }
      if (auto found = file_of_.find(pair.file); found != file_of_.end()) {
        resolved.file = found->second;
        file_taken_[resolved.file] = true;
        resolved.file_now = files_[resolved.file].digest == pair.file_digest ? FileNow::kUnchanged
                                                                             : FileNow::kChanged;
      }
      resolved.note_goes = resolved.note != kNone && note_goes(resolved);
      resolved_.push_back(resolved);
    }
  }

  // The note of a pair goes when its file went, or changed into another note (its comment too),
  // or into one the notes keep none of.
  bool note_goes(const Resolved& resolved) const {
    if (resolved.file_now == FileNow::kMissing) return true;
    if (resolved.file_now == FileNow::kUnchanged) return false;
    const FileSide& file = files_[resolved.file];
    return file.reading == Reading::kSkipped ||
           (file.reading == Reading::kNote && file.content != notes_[resolved.note].content);
  }

  // The notes without a pair, by their key, for the files that hold the same note; and the
  // keys of the notes that stay paired, which no further note may repeat.
  void index_free_notes() {
    for (std::size_t n = 0; n < notes_.size(); ++n)
      if (!note_taken_[n]) free_notes_[notes_[n].same_note].push_back(n);
    for (const Resolved& resolved : resolved_)
      if (resolved.note != kNone && !resolved.note_goes)
        held_.insert(notes_[resolved.note].same_note);
  }

  void act(Change change, std::size_t note, std::size_t file) {
    plan_.actions.push_back({.change = change, .note = note, .file = file});
  }
  void link(std::size_t file, std::size_t note, bool left_alone = false) {
    plan_.links.push_back({.file = file, .note = note, .file_left_alone = left_alone});
  }

  // The note of the file: a free note that is the same note pairs with it; a note that stays
  // paired with another file leaves the file alone; otherwise the file's note is added by the
  // change. False when the file was left alone.
  bool take_note_of(std::size_t f, Change change, std::size_t note) {
    const std::string& key = files_[f].same_note;
    if (auto free = free_notes_.find(key); free != free_notes_.end() && !free->second.empty()) {
      const std::size_t match = free->second.front();
      free->second.pop_front();
      note_taken_[match] = true;
      if (change == Change::kReplaceNote) act(Change::kDeleteNote, note, f);
      link(f, match);
      return true;
    }
    if (!held_.insert(key).second) {
      if (change == Change::kReplaceNote) act(Change::kDeleteNote, note, f);
      act(Change::kLeaveAlone, kNone, f);
      return false;
    }
    act(change, note, f);
    link(f, kNone);
    return true;
  }

  void settle_pair(const Resolved& resolved) {
    if (resolved.note != kNone)
      settle_kept_note(resolved);
    else
      settle_gone_note(resolved);
  }

  void settle_kept_note(const Resolved& resolved) {
    const std::size_t n = resolved.note, f = resolved.file;
    const SyncedPair& pair = *resolved.pair;
    if (resolved.file_now == FileNow::kMissing) {
      act(Change::kDeleteNote, n, kNone);
      return;
    }
    const FileSide& file = files_[f];
    if (resolved.file_now == FileNow::kUnchanged) {
      // Only a file the sync wrote (its UID is the note's) is written again, and only for a
      // note whose event the export now writes otherwise: an event made elsewhere is not
      // rewritten in our words while its note stays the same.
      if (!pair.file_left_alone && notes_[n].digest != pair.note_digest &&
          file.uid == notes_[n].identity)
        act(Change::kRewriteFile, n, f);
      link(f, n, pair.file_left_alone);
      return;
    }
    switch (file.reading) {
      case Reading::kNote:
        if (!resolved.note_goes)
          link(f, n);  // changed in what the note does not hold
        else
          take_note_of(f, Change::kReplaceNote, n);
        return;
      case Reading::kSkipped:
        act(Change::kDeleteNote, n, f);
        return;
      case Reading::kNoNote:
        act(Change::kLeaveAlone, kNone, f);
        link(f, n, true);
        return;
    }
  }

  bool expired(const SyncedPair& pair) const {
    return pair.due_once != 0 && pair.due_once < today_;
  }

  void settle_gone_note(const Resolved& resolved) {
    const std::size_t f = resolved.file;
    const SyncedPair& pair = *resolved.pair;
    switch (resolved.file_now) {
      case FileNow::kMissing:
        return;
      case FileNow::kUnchanged:
        // An appointment that is over stays in the calendars as what happened; a file changed
        // into what the notes cannot hold is not ours to delete.
        if (!pair.file_left_alone && !expired(pair)) act(Change::kDeleteFile, kNone, f);
        return;
      case FileNow::kChanged:
        break;
    }
    switch (files_[f].reading) {
      case Reading::kNote:
        take_note_of(f, expired(pair) ? Change::kAddNote : Change::kKeepBoth, kNone);
        return;
      case Reading::kSkipped:
        return;
      case Reading::kNoNote:
        act(Change::kLeaveAlone, kNone, f);
        return;
    }
  }

  void take_new_file(std::size_t f) {
    const FileSide& file = files_[f];
    for (const LeftAlone& alone : last_.left_alone)
      if (alone.file == file.name && alone.digest == file.digest) return;  // named already
    switch (file.reading) {
      case Reading::kNote:
        take_note_of(f, Change::kAddNote, kNone);
        return;
      case Reading::kSkipped:
        return;
      case Reading::kNoNote:
        act(Change::kLeaveAlone, kNone, f);
        return;
    }
  }

  void send(std::size_t n) {
    if (auto taken = file_of_.find(file_name_for(notes_[n].identity)); taken != file_of_.end()) {
      act(Change::kCannotSend, n, taken->second);
      return;
    }
    act(Change::kSendNote, n, kNone);
    link(kNone, n);
  }

  // Every file that stays without a note of its own, and is not deleted.
  void record_left_alone() {
    std::vector<bool> accounted(files_.size(), false);
    for (const Link& l : plan_.links)
      if (l.file != kNone) accounted[l.file] = true;
    for (const Action& a : plan_.actions)
      if (a.change == Change::kDeleteFile) accounted[a.file] = true;
    for (std::size_t f = 0; f < files_.size(); ++f)
      if (!accounted[f]) plan_.left_alone.push_back(f);
  }

  const SyncState& last_;
  const std::vector<NoteSide>& notes_;
  const std::vector<FileSide>& files_;
  const std::int32_t today_;
  std::unordered_map<std::string, std::size_t> file_of_;
  std::vector<Resolved> resolved_;
  std::vector<bool> note_taken_, file_taken_;
  std::unordered_map<std::string, std::deque<std::size_t>> free_notes_;
  std::unordered_set<std::string> held_;
  Plan plan_;
};

}  // namespace

std::string file_name_for(std::string_view identity) {
  std::string name(identity);
  name += ".ics";
  return name;
}

Plan reconcile(const SyncState& last, const std::vector<NoteSide>& notes,
               const std::vector<FileSide>& files, std::int32_t today) {
  return Planner(last, notes, files, today).plan();
}

}  // namespace vdir_sync
