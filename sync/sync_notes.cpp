// One sync, in the order that keeps every note: both sides read and the last state checked
// before anything is written; the notes changed and saved; the vdir's files written and
// deleted; the state written last, from what was really done, so that whatever failed or was
// stopped is found again by the next sync.
#include "sync/sync_notes.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "app/notes_update.hpp"
#include "calendars/calendar_notes.hpp"
#include "store/note_store.hpp"
#include "sync/reconcile.hpp"
#include "sync/sides.hpp"
#include "sync/state_file.hpp"
#include "sync/vdir.hpp"
#include "sync/whole_files.hpp"

namespace vdir_sync {
namespace {

// Takes off one line end at most, because say() adds its own.
std::string without_line_end(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

std::string printed(const store::NOTE_REC& note) {
  return without_line_end(app::printed_note(note, store::stored_day_number(note.NOTE_DATE())));
}

// One sync, run once: the members gather what each step found and later steps read it, so a second
// run() would start from stale lists. Three kinds of index must not be mixed: a side's index in
// note_sides_, a note's index in notes_before_ (from 0), and a position in the update (from 1).
class SyncRun {
 public:
  SyncRun(platform::FileSystem& files, const SyncRequest& request,
          const values::NationalSettings& settings)
      : files_(files),
        request_(request),
        settings_(settings),
        vdir_(files, request.vdir, request.shown_vdir),
        state_file_{.directory = request.state_directory,
                    .name = state_file_name(request.vdir, request.notes),
                    .vdir = request.vdir,
                    .notes = request.notes} {}

  app::ShellOutcome run() {
    // The three readings stop at the first that fails, and its message is already in the outcome.
    // Nothing has been written by then.
    if (!read_vdir() || !read_last_state() || !load_notes()) return trouble();
    const Plan plan = reconcile(last_, note_sides_, file_sides_, request_.today);
    // The order matters: the final notes are known only after the additions and deletions, and
    // settle_files needs them to find each link's event. In a dry run the changes are made to the
    // update in memory, so that the later steps can tell what would happen.
    change_notes(plan);
    if (!save_notes()) return trouble();
    know_final_notes();
    settle_files(plan);
    // Without a new state the last one stays in force, and the next sync compares both sides with
    // it again.
    if (!request_.dry_run && !vdir_unflushed_) write_new_state(plan);
    if (request_.dry_run) say_error("a dry run: nothing was written");
    // A failure outranks something merely left alone: with both flags set the code is
    // kExitTrouble.
    outcome_.code = failed_ ? kExitTrouble : named_ ? kExitLeftAlone : kExitAgreed;
    return outcome_;
  }

 private:
  // --- reading both sides ---

  bool read_vdir() {
    if (std::string failure = vdir_.list(listing_); !failure.empty()) {
      say_error(failure);
      return false;
    }
    for (const std::string& name : listing_.events) {
      std::string bytes;
      // A file that cannot be read does not stop the sync: the failure goes into read_file, which
      // turns it into a side without a note and the reason to show.
      const std::string failure = vdir_.read(name, bytes);
      read_files_.push_back(
          read_file(name, shown(name), bytes, failure, request_.today, settings_));
      // Pushed in step with read_files_, so that a file's index in the plan serves for both lists.
      file_sides_.push_back(read_files_.back().side);
    }
    return true;
  }

  bool read_last_state() {
    if (request_.state_directory.empty()) {
      say_error("no place for the sync's state: neither XDG_STATE_HOME nor HOME is set");
      return false;
    }
    if (std::string failure = read_state(files_, state_file_, last_); !failure.empty()) {
      say_error(failure);
      return false;
    }
    return true;
  }

  bool load_notes() {
    update_.emplace(files_, request_.today,
                    request_.dry_run ? app::UpdateUse::kPreview : app::UpdateUse::kChange,
                    request_.notes);
    if (!update_->trouble().empty()) {
      outcome_.err += update_->trouble();
      return false;
    }
    // The update counts its notes from 1 and notes_before_ from 0; change_notes adds the 1 back.
    for (int n = 1; n <= update_->count(); ++n)
      notes_before_.push_back(update_->note(n));
    // A note without an event gets no side, so sides and notes can be numbered differently. With
    // three notes of which the second has no valid date, note_of_side_ is {0, 2}: side 1 is note
    // 2, at position 3 of the update.
    for (const NoteEvent& made : note_events(notes_before_, request_.today)) {
      note_sides_.push_back(note_side(notes_before_[made.note], made.event));
      note_of_side_.push_back(made.note);
    }
    return true;
  }

  // --- the notes' side ---

  const store::NOTE_REC& note_before(std::size_t side) const {
    return notes_before_[note_of_side_[side]];
  }

  // All deletions come before the first addition: the positions are those of the list as it was
  // loaded, which an insertion could shift, and a replaced note makes room for its successor in a
  // full list.
  void change_notes(const Plan& plan) {
    std::vector<int> deleted;
    for (const Action& a : plan.actions) {
      if (a.change == Change::kDeleteNote || a.change == Change::kReplaceNote) {
        deleted.push_back(static_cast<int>(note_of_side_[a.note]) + 1);
        say("deleted: " + printed(note_before(a.note)) +
            (a.file == kNone ? " (its event was deleted in " : " (its event was changed in ") +
            request_.shown_vdir + ")");
      }
    }
    // From the last, so that the positions of the others stay.
    std::sort(deleted.rbegin(), deleted.rend());
    for (int position : deleted)
      update_->remove(position);
    // Set before the additions, since add() may still turn it to true.
    notes_changed_ = !deleted.empty();
    for (const Action& a : plan.actions)
      take_from_file(a);
  }

  // Does the part of an action that brings a file's note in. For kReplaceNote the old note is
  // already gone, for kKeepBoth it stays in the list. The changes that fall to the default touch
  // no note here; those of the files are settled after the save.
  void take_from_file(const Action& a) {
    switch (a.change) {
      case Change::kAddNote:
      case Change::kReplaceNote:
        if (add(a.file)) say("added from " + request_.shown_vdir + ": " + printed(note_of(a.file)));
        return;
      case Change::kKeepBoth:
        if (add(a.file)) {
          say("conflict, both kept: " + printed(note_of(a.file)) + " (changed in " +
              request_.shown_vdir + " and here: the note of " + request_.shown_vdir +
              " is added, this one is sent)");
          named_ = true;
        }
        return;
      case Change::kLeaveAlone:
        say_error("left alone: " + shown(file_name(a.file)) + ": " + left_alone_reason(a.file));
        named_ = true;
        return;
      default:
        return;
    }
  }

  const store::NOTE_REC& note_of(std::size_t file) const { return read_files_[file].note; }
  const std::string& file_name(std::size_t file) const { return read_files_[file].side.name; }

  std::string left_alone_reason(std::size_t file) const {
    const ReadFile& read = read_files_[file];
    // A file that makes a good note has no reason of its own from the reading, so the reason is
    // given here.
    if (read.side.reading == Reading::kNote) return "the notes hold its note with another file";
    return read.left_alone_reason;
  }

  // False when the list is full: the file then stays out of added_, so final_note_of finds no note
  // for its link and no pair is recorded. On success the changes made to the note on the way in
  // are reported too.
  bool add(std::size_t file) {
    if (update_->add(note_of(file)) == 0) {
      say_error("not added, the list holds " + std::to_string(store::NoteList::kMaxEntries) +
                " notes: " + shown(file_name(file)));
      failed_ = true;
      return false;
    }
    added_.insert(file);
    notes_changed_ = true;
    for (const calendars::ItemReport& change : read_files_[file].changes)
      say_error(calendars::report_line(shown(file_name(file)), change));
    return true;
  }

  // True also when there was nothing to save, so that the vdir is still settled. The save's
  // message is passed on whether it succeeded or not.
  bool save_notes() {
    if (request_.dry_run || !notes_changed_) return true;
    const store::SaveOutcome saved = update_->save();
    outcome_.err += saved.message;
    // The lines gathered so far tell of deletions and additions that did not reach the disk, so
    // they are dropped from the output.
    if (!saved.saved) {
      // Nothing of the vdir was written: the next sync finds both sides as this one did.
      outcome_.out.clear();
      say_error("nothing was synced");
    }
    return saved.saved;
  }

  // The notes as they are now: each note's event as the export writes it, found by its record.
  void know_final_notes() {
    std::vector<store::NOTE_REC> notes;
    for (int n = 1; n <= update_->count(); ++n)
      notes.push_back(update_->note(n));
    for (NoteEvent& made : note_events(notes, request_.today)) {
      // The key is the whole record, and the value a queue, because two notes may be identical:
      // both indices then wait under one key. The size taken before the push is the index that the
      // event is about to get, the same as its note's in final_notes_.
      final_events_by_record_[std::string(std::as_const(notes[made.note]).all())].push_back(
          final_events_.size());
      final_notes_.push_back(notes[made.note]);
      final_events_.push_back(std::move(made.event));
    }
  }

  // The final note that a link stands for; kNone when its note could not be added.
  std::size_t final_note_of(const Link& link) {
    // A link without a note stands for one that was to come from the file; if the full list
    // refused it, there is nothing to pair.
    if (link.note == kNone && !added_.contains(link.file)) return kNone;
    const store::NOTE_REC& record =
        link.note != kNone ? note_before(link.note) : note_of(link.file);
    // Each index is taken out of the queue once used, so two links with identical records get two
    // different notes. It must therefore be called only once for a link.
    std::deque<std::size_t>& found = final_events_by_record_[std::string(record.all())];
    if (found.empty()) return kNone;
    const std::size_t event = found.front();
    found.pop_front();
    return event;
  }

  // --- the vdir's side ---

  std::string shown(std::string_view name) const { return path_in(request_.shown_vdir, name); }

  std::string file_bytes(std::size_t final_note) const {
    return app::icalendar({final_events_[final_note]}, request_.now, request_.version);
  }

  // Writes the file (not in a dry run): false, after the message, when it could not.
  bool write(const std::string& name, const std::string& bytes) {
    // A dry run counts as success, so that the callers go on and report what would be sent.
    if (request_.dry_run) return true;
    // Set before the attempt: a write that fails may still have touched the directory, and the
    // flush must not be skipped for it.
    vdir_changed_ = true;
    if (std::string failure = vdir_.write(name, bytes); !failure.empty()) {
      say_error("cannot write " + shown(name) + ": " + failure);
      failed_ = true;
      return false;
    }
    return true;
  }

  void settle_files(const Plan& plan) {
    if (!request_.dry_run)
      for (const std::string& left_over : listing_.left_over)
        vdir_.remove(left_over);
    for (const Action& a : plan.actions)
      if (a.change == Change::kDeleteFile) delete_file(a.file);
    // Starts with all the events listed at the beginning, those deleted just now included, so a
    // new file never takes a name that was in use when the sync began.
    std::set<std::string> names(listing_.events.begin(), listing_.events.end());
    for (const Link& link : plan.links)
      settle_link(plan, link, names);
    // Before the state tells that they are done: the new names on disk.
    if (!request_.dry_run && vdir_changed_) {
      if (std::string failure = vdir_.flush(); !failure.empty()) {
        // A state that counted on files a power cut could still take away would have the next
        // sync delete their notes: it stays as it was, and the next sync finds both sides anew.
        say_error("cannot flush " + request_.shown_vdir + " to disk: " + failure);
        failed_ = true;
        vdir_unflushed_ = true;
      }
    }
    for (const Action& a : plan.actions)
      if (a.change == Change::kCannotSend) {
        say("conflict, both kept: " + printed(note_before(a.note)) +
            " (not sent: " + shown(file_name(a.file)) + " is another event)");
        named_ = true;
      }
  }

  // When the deletion fails, the name goes into kept_pairs_ and write_new_state carries the old
  // pair over. Without that pair the next sync would no longer know that the file once had a note
  // here.
  void delete_file(std::size_t file) {
    const std::string& name = file_name(file);
    if (!request_.dry_run) {
      vdir_changed_ = true;
      if (std::string failure = vdir_.remove(name); !failure.empty()) {
        say_error("cannot delete " + shown(name) + ": " + failure);
        failed_ = true;
        kept_pairs_.insert(name);
        return;
      }
    }
    say("deleted: " + shown(name) + " (its note was deleted here)");
  }

  bool rewritten(const Plan& plan, const Link& link) const {
    return std::any_of(plan.actions.begin(), plan.actions.end(), [&](const Action& a) {
      return a.change == Change::kRewriteFile && a.file == link.file;
    });
  }

  // Writes the file of a link that needs one, and keeps the pair that the state will hold.
  void settle_link(const Plan& plan, const Link& link, std::set<std::string>& names) {
    const std::size_t final_note = final_note_of(link);
    if (final_note == kNone) return;
    const app::CalendarEvent& event = final_events_[final_note];
    // The note's half of the pair comes from the list as it is after the changes, not from the
    // plan. The file's uid and digest are still empty: send() fills them, or they are copied from
    // the reading.
    SyncedPair pair{.file = {},
                    .uid = {},
                    .file_digest = {},
                    .note = event.uid,
                    .note_digest = note_side(final_notes_[final_note], event).digest,
                    .due_once = event.yearly ? 0 : event.start,
                    .file_left_alone = link.file_left_alone};
    if (link.file == kNone) {
      pair.file = file_name_for(event.uid);
      // The insertion both checks and claims the name, so two new notes that lead to the same file
      // name cannot overwrite each other: the second is reported and gets no pair.
      if (!names.insert(pair.file).second) {
        say("conflict, both kept: " + printed(final_notes_[final_note]) +
            " (not sent: " + shown(pair.file) + " is another event)");
        named_ = true;
        return;
      }
      if (!send(final_note, pair)) return;
    } else if (rewritten(plan, link)) {
      pair.file = file_name(link.file);
      // The failed rewrite keeps the last pair instead of a new one, which would claim an
      // agreement that the file does not show.
      if (!send(final_note, pair)) {
        kept_pairs_.insert(pair.file);
        return;
      }
    } else {
      // The file was not written, so the digest is that of its own bytes as read. They may be
      // worded otherwise than the export would write them, and a digest of the export's text would
      // make the file look changed next time.
      pair.file = file_name(link.file);
      pair.uid = read_files_[link.file].side.uid;
      pair.file_digest = read_files_[link.file].side.digest;
    }
    new_state_.pairs.push_back(std::move(pair));
  }

  // Expects pair.file to be set. The digest is taken of the very bytes written, so that reading
  // the untouched file next time gives the same one.
  bool send(std::size_t final_note, SyncedPair& pair) {
    const std::string bytes = file_bytes(final_note);
    if (!write(pair.file, bytes)) return false;
    say("sent: " + printed(final_notes_[final_note]));
    pair.uid = final_events_[final_note].uid;
    pair.file_digest = app::digest_text(bytes);
    return true;
  }

  // --- the state ---

  void write_new_state(const Plan& plan) {
    // A pair whose file could not be deleted or written again stays as it was, so that the
    // next sync tries again.
    for (const SyncedPair& pair : last_.pairs)
      if (kept_pairs_.contains(pair.file)) new_state_.pairs.push_back(pair);
    // A file that could not be read has an empty digest here, so once it can be read its digest
    // differs from the recorded one.
    for (std::size_t file : plan.left_alone)
      new_state_.left_alone.push_back(
          {.file = file_name(file), .digest = read_files_[file].side.digest});
    // By the files' names: the same agreement is the same text, however it was reached.
    std::sort(new_state_.pairs.begin(), new_state_.pairs.end(),
              [](const SyncedPair& a, const SyncedPair& b) { return a.file < b.file; });
    // Both sides of the comparison are in file name order, the last state having been written
    // sorted, so a sync that changed nothing leaves the state file untouched.
    if (new_state_ == last_) return;
    if (std::string failure = write_state(files_, state_file_, new_state_); !failure.empty()) {
      say_error(failure + "; the next sync completes this one");
      failed_ = true;
    }
  }

  // --- what the sync says ---

  void say(const std::string& line) { outcome_.out += line + "\n"; }
  void say_error(const std::string& line) { outcome_.err += "agendor9: " + line + "\n"; }
  app::ShellOutcome trouble() {
    outcome_.code = kExitTrouble;
    return outcome_;
  }

  platform::FileSystem& files_;
  const SyncRequest& request_;
  const values::NationalSettings& settings_;
  Vdir vdir_;
  StateFile state_file_;
  Vdir::Listing listing_;
  std::vector<ReadFile> read_files_;
  std::vector<FileSide> file_sides_;
  SyncState last_;
  std::optional<app::NotesUpdate> update_;
  std::vector<store::NOTE_REC> notes_before_;
  std::vector<NoteSide> note_sides_;
  // For each side of note_sides_, the index of its note in notes_before_.
  std::vector<std::size_t> note_of_side_;
  std::set<std::size_t> added_;
  bool notes_changed_ = false;
  std::vector<store::NOTE_REC> final_notes_;
  std::vector<app::CalendarEvent> final_events_;
  std::map<std::string, std::deque<std::size_t>> final_events_by_record_;
  // Names of files whose deletion or rewriting failed; their pairs of the last state go unchanged
  // into the new one.
  std::set<std::string> kept_pairs_;
  SyncState new_state_;
  bool vdir_changed_ = false;
  bool vdir_unflushed_ = false;
  bool named_ = false;
  bool failed_ = false;
  app::ShellOutcome outcome_;
};

}  // namespace

app::ShellOutcome sync_notes(platform::FileSystem& files, const SyncRequest& request,
                             const values::NationalSettings& settings) {
  return SyncRun(files, request, settings).run();
}

}  // namespace vdir_sync
