// The sync over real files in a directory of the test's own (the notes, the vdir, the state):
// both ways and then nothing left to do, the files it writes being the export's events; every
// refusal writing nothing; a dry run; a failure after the notes are saved found again; and a
// kill at every file call of a sync, completed by the next one with nothing lost or doubled.
#include "sync/sync_notes.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calendars/calendar_notes.hpp"
#include "platform/forwarding_files.hpp"
#include "platform/headless/failing_files.hpp"
#include "sync/sides.hpp"
#include "sync/state_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "values/dates.hpp"

namespace vdir_sync {
namespace {

namespace fs = std::filesystem;
using platform::headless::FailingFiles;
using platform::headless::FileCall;
using platform::headless::Killed;
using test_support::read_bytes;
using test_support::TempDir;
using test_support::write_bytes;
using Tree = std::map<std::string, std::string>;

// Both the day and the moment are fixed so that the expected texts do not depend on when the test
// runs. The day lies after Christmas 2026, so the next Christmas and the next birthday both fall
// in 2027.
const std::int32_t kToday = values::DATE(12, 30, 2026);
const platform::UtcTime kNow{2026, 12, 30, 10, 0, 0};

// A note line as the program writes it.
std::string note_line(int month, int day, int year, char kind, const std::string& text) {
  // For kChristmas the day number is 82907, and 82907 % 7 is 6, a Saturday. The number is written
  // without padding; the dates of 2027 used here all give five digits.
  const std::int32_t date = values::DATE(month, day, year);
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // The text takes 11 characters, as in "DEC 25, " and three letters of the day's name, and a
  // terminator, so 16 bytes hold it. The %2d keeps the width the same for days below 10.
  char day_text[16];
  std::snprintf(day_text, sizeof day_text, "%s %2d, %.3s", kMonths[month - 1], day,
                std::string(store::day_name(date)).c_str());
  std::string line = std::to_string(date) + kind + day_text + text;
  return line + "\r\n";
}

// The record is the line without its end: the cut is at the CR, since the CR and LF part the lines
// of the file and are not in the note.
store::NOTE_REC record(std::string_view line) {
  store::NOTE_REC note;
  values::assign(note.all(), line.substr(0, line.find('\r')));
  return note;
}

// An event file as a phone's calendar would send it.
std::string event_file(const std::string& uid, const std::string& start, const std::string& rule,
                       const std::string& summary) {
  // The start is a whole day (VALUE=DATE), without an hour. DTSTAMP is the same in each event, so
  // two files differ just by the arguments given here.
  std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//ES\r\nBEGIN:VEVENT\r\nUID:" + uid +
      "\r\nDTSTAMP:20261201T080000Z\r\nDTSTART;VALUE=DATE:" + start + "\r\n";
  // An empty rule leaves the RRULE line out, which makes an event that comes once, such as the
  // wedding of 20270612.
  if (!rule.empty()) text += "RRULE:" + rule + "\r\n";
  return text + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Every file under the directory by its path inside it, with its bytes.
Tree tree(const std::string& directory) {
  Tree files;
  // With an error code given, a directory that does not exist yields an empty tree instead of an
  // exception. Directories themselves are not recorded, so an empty one goes unseen in a
  // comparison of trees.
  std::error_code missing;
  for (const auto& entry : fs::recursive_directory_iterator(directory, missing))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), directory).string()] = read_bytes(entry.path().string());
  return files;
}

// The name of the one file of the vdir that holds the text.
std::string file_holding(const std::string& vdir, const std::string& text) {
  // Gives an empty string when no file holds the text. From the second match on it gives "more
  // than one", which is no file's name here, so a doubled event fails the comparison that uses the
  // result.
  std::string found;
  for (const auto& [name, bytes] : tree(vdir))
    if (bytes.find(text) != std::string::npos) found = found.empty() ? name : "more than one";
  return found;
}

void put_tree(const std::string& directory, const Tree& files) {
  // Everything goes first, so files made since the snapshot do not outlive the restore. A Tree
  // holds no empty directories: after restoring a snapshot taken before the first sync, estado
  // does not exist until something makes it again.
  fs::remove_all(directory);
  fs::create_directories(directory);
  for (const auto& [name, bytes] : files) {
    // The names may lie several levels deep, as those of the state under estado/agendor9 do, and
    // write_bytes needs the directory to be there.
    fs::create_directories(fs::path(directory + "/" + name).parent_path());
    write_bytes(directory + "/" + name, bytes);
  }
}

// The notes, the vdir and the state directory of one test, and its syncs.
class SyncTest : public ::testing::Test {
 protected:
  // Makes the three directories side by side under one root, so that one snapshot of the root
  // covers notes, vdir and state together.
  void SetUp() override {
    for (const char* part : {"notas", "vdir", "estado"})
      fs::create_directory(root_.file(part));
  }

  std::string notes() const { return root_.file("notas"); }
  std::string vdir() const { return root_.file("vdir"); }
  // SetUp makes estado but not this directory below it, so a first sync starts with no state and
  // no directory for one.
  std::string state_directory() const { return root_.file("estado") + "/agendor9"; }

  // The messages name the vdir by shown_vdir while the work is done on the real path. That is why
  // the expected texts can say "vdir/..." although the temporary directory differs from run to
  // run.
  SyncRequest request(bool dry_run = false) const {
    return {.shown_vdir = "vdir",
            .vdir = vdir(),
            .notes = notes(),
            .state_directory = state_directory(),
            .today = kToday,
            .now = kNow,
            .version = "9.0.0",
            .dry_run = dry_run};
  }

  // Through file services that take no lock by default: the lock of a sync lasts as long as
  // its process, and the test runs many.
  app::ShellOutcome sync(bool dry_run = false) { return sync(unlocked_, dry_run); }
  // Takes the file services as an argument, so a test can pass ones that lock, count, fail or
  // kill. The request is built anew for each call: what one sync knows of an earlier one comes
  // from the files on disk.
  app::ShellOutcome sync(platform::FileSystem& files, bool dry_run = false) const {
    return sync_notes(files, request(dry_run), values::built_in_settings());
  }

  // Takes in the notes, their backup, the vdir and the state file. Comparing two of these
  // therefore shows a needless save of the state as well, if its bytes changed.
  Tree everything() const { return tree(root_.path()); }
  void put_everything(const Tree& files) const { put_tree(root_.path(), files); }

  TempDir root_;
  // No failure is ever arranged on this one, so it serves for the plain syncs and as the services
  // beneath FailingInVdir.
  FailingFiles unlocked_;
};

// 'P' marks a note that comes every year (PERMANENTE) and 'S' one that comes once (SOLO 1 VEZ).
const std::string kChristmas = note_line(12, 25, 2027, 'P', "Navidad");
const std::string kDentist = note_line(3, 10, 2027, 'S', "Dentista");
// The birthday starts in 1990 and repeats yearly, so its note is dated at the next occurrence
// after kToday: 15/04/2027.
const std::string kAnaBirthday = event_file("tel-ana", "19900415", "FREQ=YEARLY", "Cumple de Ana");
// A weekly event has no note that could stand for it. It is the case that a sync must name and
// leave alone.
const std::string kGym = event_file("tel-gym", "20270104", "FREQ=WEEKLY", "Gimnasio");

TEST_F(SyncTest, BothWaysOnceThenNothingIsLeftToDo) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas + kDentist);
  write_bytes(vdir() + "/tel-ana.ics", kAnaBirthday);
  write_bytes(vdir() + "/tel-gym.ics", kGym);

  const app::ShellOutcome first = sync();
  // What comes from the vdir is told before what is sent. The sent notes go by date, the dentist
  // of March before Christmas, although the file was written the other way round.
  EXPECT_EQ(first.out,
            "added from vdir: 15/04/2027 JUE PERMANENTE Cumple de Ana\n"
            "sent: 10/03/2027 MIE SOLO 1 VEZ Dentista\n"
            "sent: 25/12/2027 SAB PERMANENTE Navidad\n");
  EXPECT_EQ(first.err,
            "agendor9: left alone: vdir/tel-gym.ics: \"Gimnasio\": it repeats weekly, and a note "
            "comes once or every year\n");
  // The weekly event alone causes this code; the other changes were all made.
  EXPECT_EQ(first.code, kExitLeftAlone);
  // The save puts the notes in order of date: 10 March, 15 April, 25 December. The backup checked
  // next keeps the bytes from before the save, in their old order.
  EXPECT_EQ(read_bytes(notes() + "/AGENDO.FIL"),
            kDentist + note_line(4, 15, 2027, 'P', "Cumple de Ana") + kChristmas);
  EXPECT_EQ(read_bytes(notes() + "/AGENDO.BAK"), kChristmas + kDentist);

  // Each note sent is the export's event of it, alone in its calendar, named by its UID.
  const std::vector<NoteEvent> events = note_events({record(kDentist), record(kChristmas)}, kToday);
  // The loop below would pass without checking anything if there were no events, so the count is
  // asserted first.
  ASSERT_EQ(events.size(), 2u);
  for (const NoteEvent& made : events) {
    SCOPED_TRACE(made.event.uid);
    // The bytes can match only because the sync was given the same moment and version as this
    // call.
    EXPECT_EQ(read_bytes(vdir() + "/" + made.event.uid + ".ics"),
              app::icalendar({made.event}, kNow, "9.0.0"));
  }
  // The two files of the phone and the two sent. The birthday taken from the vdir is not sent back
  // as a further event.
  EXPECT_EQ(tree(vdir()).size(), 4u);

  // Taken before the second sync, so that the comparison at the end covers the state file and the
  // backup too.
  const Tree after_first = everything();
  const app::ShellOutcome second = sync();
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "");  // the weekly event was named once
  EXPECT_EQ(second.code, kExitAgreed);
  EXPECT_EQ(everything(), after_first);  // nothing saved, sent or written again
}

TEST_F(SyncTest, ChangesOnEitherSideReachTheOther) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas + kDentist);
  write_bytes(vdir() + "/tel-ana.ics", kAnaBirthday);
  sync();
  // The name has to be looked up now: the next sync deletes this file, and the expected message
  // names it.
  const std::string dentist = file_holding(vdir(), "Dentista");
  // Here the dentist is corrected; elsewhere Ana's birthday is renamed and Christmas deleted.
  write_bytes(notes() + "/AGENDO.FIL", note_line(3, 11, 2027, 'S', "Dentista") +
                                           note_line(4, 15, 2027, 'P', "Cumple de Ana") +
                                           kChristmas);
  // The literal is split after \xAD because a hex escape takes in each hex digit that follows, and
  // the "a" would be one. The two bytes are the accented i in UTF-8.
  write_bytes(vdir() + "/tel-ana.ics", event_file("tel-ana", "19900415", "FREQ=YEARLY",
                                                  "Cumple de Ana Mar\xC3\xAD"
                                                  "a"));
  // Without its file, the Christmas event counts as deleted on the vdir's side, while its note is
  // still among those just written.
  fs::remove(vdir() + "/" + file_holding(vdir(), "Navidad"));

  const app::ShellOutcome changes = sync();
  // A change is carried out as a deletion and an addition. The renamed birthday removes the old
  // note and adds the new one; the corrected dentist removes the old event and sends a new one in
  // its place.
  EXPECT_EQ(changes.out,
            "deleted: 25/12/2027 SAB PERMANENTE Navidad (its event was deleted in vdir)\n"
            "deleted: 15/04/2027 JUE PERMANENTE Cumple de Ana (its event was changed in vdir)\n"
            "added from vdir: 15/04/2027 JUE PERMANENTE Cumple de Ana Mar\xC3\xAD"
            "a\n"
            "deleted: vdir/" +
                dentist +
                " (its note was deleted here)\n"
                "sent: 11/03/2027 JUE SOLO 1 VEZ Dentista\n");
  EXPECT_EQ(changes.err, "");
  EXPECT_EQ(changes.code, kExitAgreed);
  // The accented i that is C3 AD in the event is the single byte A1 in the notes, so the text was
  // converted on its way. Christmas is gone, which leaves two notes.
  EXPECT_EQ(read_bytes(notes() + "/AGENDO.FIL"),
            note_line(3, 11, 2027, 'S', "Dentista") + note_line(4, 15, 2027, 'P',
                                                                "Cumple de Ana Mar\xA1"
                                                                "a"));
  EXPECT_EQ(tree(vdir()).size(), 2u);
  // The changes must have been recorded in the state, or they would be told again here.
  EXPECT_EQ(sync().out, "");
}

TEST_F(SyncTest, BothSidesChangingOneNoteKeepBoth) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas);
  sync();
  // The vdir was empty before the sync, so its one file is the Christmas event just sent.
  const std::string sent = tree(vdir()).begin()->first;
  write_bytes(notes() + "/AGENDO.FIL", note_line(12, 25, 2027, 'P', "Navidad en casa"));
  std::string theirs = read_bytes(vdir() + "/" + sent);
  // 15 is the length of "SUMMARY:Navidad": 8 characters and 7. The rest of the event, its UID
  // included, stays as sent, so the sync sees the same event changed and not a new one.
  theirs.replace(theirs.find("SUMMARY:Navidad"), 15, "SUMMARY:Navidad con los abuelos");
  write_bytes(vdir() + "/" + sent, theirs);

  const app::ShellOutcome both = sync();
  // Both sides moved away from what the first sync recorded, so neither may overwrite the other.
  // Their text becomes a second note, and the one from here goes out as a second event.
  EXPECT_EQ(both.out,
            "conflict, both kept: 25/12/2027 SAB PERMANENTE Navidad con los abuelos (changed in "
            "vdir and here: the note of vdir is added, this one is sent)\n"
            "sent: 25/12/2027 SAB PERMANENTE Navidad en casa\n");
  EXPECT_EQ(both.code, kExitLeftAlone);
  // The two notes have the same date; the one that was here stands before the one added.
  EXPECT_EQ(read_bytes(notes() + "/AGENDO.FIL"),
            note_line(12, 25, 2027, 'P', "Navidad en casa") +
                note_line(12, 25, 2027, 'P', "Navidad con los abuelos"));
  // Their file keeps its bytes. The note from here is sent in a file of its own, hence two files
  // in the vdir.
  EXPECT_EQ(read_bytes(vdir() + "/" + sent), theirs);
  EXPECT_EQ(tree(vdir()).size(), 2u);
  const app::ShellOutcome next = sync();
  EXPECT_EQ(next.out, "");
  // A conflict gives kExitLeftAlone once. After it the two notes and two events are matched, and
  // the sync agrees.
  EXPECT_EQ(next.code, kExitAgreed);
}

TEST_F(SyncTest, EachRefusalWritesNothing) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas);
  write_bytes(vdir() + "/tel-ana.ics", kAnaBirthday);
  const struct {
    const char* name;
    // Each case spoils one thing: the request, the file services, or the files on disk.
    std::function<void(SyncRequest&, FailingFiles&)> arrange;
    std::string message;
  } cases[] = {
      {"a missing vdir", [&](SyncRequest& r, FailingFiles&) { r.vdir = root_.file("no-hay"); },
       "agendor9: the vdir vdir does not exist\n"},
      {"a vdir that is a file",
       [&](SyncRequest& r, FailingFiles&) { r.vdir = notes() + "/AGENDO.FIL"; },
       "agendor9: the vdir vdir is not a directory\n"},
      {"a vdir that may not be read",
       [](SyncRequest&, FailingFiles& files) { files.fail(FileCall::kListDirectory, 1, EACCES); },
       "agendor9: the vdir vdir cannot be read: ACCESS DENIED\n"},
      {"no state directory", [](SyncRequest& r, FailingFiles&) { r.state_directory.clear(); },
       "agendor9: no place for the sync's state: neither XDG_STATE_HOME nor HOME is set\n"},
      {"a damaged state",
       [&](SyncRequest& r, FailingFiles&) {
         // SetUp does not make this directory, and after an earlier case's restore estado is gone
         // as well, so the whole path is created.
         fs::create_directories(r.state_directory);
         write_bytes(r.state_directory + "/" + state_file_name(r.vdir, r.notes),
                     "agendor9 sync state 1\t" + r.vdir + "\t" + r.notes + "\npair\tx\n");
       },
       "agendor9: the sync's state " + state_directory() + "/" + state_file_name(vdir(), notes()) +
           " is damaged (line 2 is damaged): nothing was changed; moved away, the next sync "
           "starts afresh\n"},
      {"a data file that is a directory",
       [&](SyncRequest&, FailingFiles&) {
         // The file has to go before a directory can take its name.
         fs::remove(notes() + "/AGENDO.FIL");
         fs::create_directory(notes() + "/AGENDO.FIL");
       },
       "agendor9: the notes in AGENDO.FIL cannot be changed: FILE IS A DIRECTORY\n"},
      {"a save that fails",
       [](SyncRequest&, FailingFiles& files) { files.fail_from(FileCall::kWrite, 1, ENOSPC); },
       "agendor9: NOT SAVED: DISK FULL\nagendor9: nothing was synced\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Tree before = everything();
    SyncRequest r = request();
    FailingFiles files;
    c.arrange(r, files);
    // Some arrangements change the disk themselves, so "nothing written" is measured from here and
    // not from the snapshot before them.
    const Tree arranged = everything();
    // Calls sync_notes directly, since the fixture's sync() would build a fresh request and lose
    // the change made to this one.
    const app::ShellOutcome refused = sync_notes(files, r, values::built_in_settings());
    EXPECT_EQ(refused.code, kExitTrouble);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, c.message);
    EXPECT_EQ(everything(), arranged);
    // Undoes the arrangement, also the directory in place of the data file, so that each case
    // starts from the same notes and vdir.
    put_everything(before);
  }
}

TEST_F(SyncTest, TheScreensOpenOnTheNotesRefuseTheSync) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas);
  int holder = 0;
  // Both the lock and the sync go through the system's file services. The ones used by the other
  // tests take no lock by default and would not notice this one.
  ASSERT_EQ(platform::system_files().lock(notes(), holder), 0);
  const Tree before = everything();
  const app::ShellOutcome refused = sync(platform::system_files());
  EXPECT_EQ(refused.code, kExitTrouble);
  EXPECT_NE(refused.err.find("are open in another agendor9"), std::string::npos) << refused.err;
  EXPECT_EQ(everything(), before);
}

TEST_F(SyncTest, ADryRunTellsWhatWouldChangeAndWritesNothing) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas);
  write_bytes(vdir() + "/tel-ana.ics", kAnaBirthday);
  const Tree before = everything();
  // The code is kExitAgreed although changes are waiting: a dry run reports them and does not
  // count them as trouble.
  const app::ShellOutcome dry = sync(true);
  EXPECT_EQ(dry.out,
            "added from vdir: 15/04/2027 JUE PERMANENTE Cumple de Ana\n"
            "sent: 25/12/2027 SAB PERMANENTE Navidad\n");
  EXPECT_EQ(dry.err, "agendor9: a dry run: nothing was written\n");
  EXPECT_EQ(dry.code, kExitAgreed);
  EXPECT_EQ(everything(), before);
  // The real sync gives the same lines. So the dry run told the truth, and left nothing behind
  // that would alter the next sync.
  EXPECT_EQ(sync().out, dry.out);
}

// File services that fail the calls of one kind that act on the vdir or its files, and pass the
// rest.
class FailingInVdir final : public platform::ForwardingFiles {
 public:
  FailingInVdir(platform::FileSystem& next, std::string vdir, FileCall call, int error_number)
      : ForwardingFiles(next), vdir_(std::move(vdir)), call_(call), error_number_(error_number) {}

 private:
  // The answer decides the call: 0 lets it pass to the services beneath, a negative error number
  // makes it fail with that error.
  int before(const platform::FileRequest& request) override {
    // The slash after the name keeps out a neighbour whose name merely begins like the vdir's. The
    // other path is looked at too, for a rename that ends in the vdir.
    const bool in_vdir = request.path == vdir_ || request.path.starts_with(vdir_ + "/") ||
                         request.other_path.starts_with(vdir_ + "/");
    // An open fails only when it may create a file. Opens for reading pass, so the sync can still
    // read the events and gets as far as writing. For the other kinds of call this is true and has
    // no effect.
    const bool creates = request.call != FileCall::kOpen || (request.open_flags & O_CREAT) != 0;
    return request.call == call_ && in_vdir && creates ? -error_number_ : 0;
  }
  std::string vdir_;
  FileCall call_;
  int error_number_;
};

TEST_F(SyncTest, WhatCouldNotBeDoneInTheVdirTheNextSyncDoes) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas);
  sync();
  // The snapshot is taken after a sync, so the state already pairs the Christmas note with its
  // event. Without that pair, dropping the note would not lead to a deletion in the vdir.
  const Tree start = everything();
  const std::string christmas = file_holding(vdir(), "Navidad");
  const struct {
    const char* name;
    FileCall call;
    int error_number;
    // The text looked for in the errors. Those about writing stop at the directory, as the name of
    // the new file is not known beforehand; the deletion names the file looked up above.
    std::string said;
  } cases[] = {
      {"a full disk", FileCall::kOpen, ENOSPC, "cannot write vdir/"},
      {"a refused rename", FileCall::kRename, EACCES, "cannot write vdir/"},
      {"a refused deletion", FileCall::kRemove, EACCES, "cannot delete vdir/" + christmas},
      {"a failed flush", FileCall::kSyncDirectory, EIO, "cannot flush vdir to disk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_everything(start);
    // A birthday from elsewhere to take, the dentist to send, Christmas to delete.
    write_bytes(vdir() + "/tel-ana.ics", kAnaBirthday);
    // The notes are written without Christmas, which is how its deletion here appears to the sync.
    write_bytes(notes() + "/AGENDO.FIL", kDentist);
    // The failures are limited to the vdir, so the save of the notes goes through and the sync
    // breaks off in its second half.
    FailingInVdir files(unlocked_, vdir(), c.call, c.error_number);
    const app::ShellOutcome failed = sync(files);
    EXPECT_EQ(failed.code, kExitTrouble);
    EXPECT_NE(failed.err.find(c.said), std::string::npos) << failed.err;
    // The notes took what came from the vdir, and keep it.
    EXPECT_EQ(read_bytes(notes() + "/AGENDO.FIL"),
              kDentist + note_line(4, 15, 2027, 'P', "Cumple de Ana"));

    // This sync has sound file services and what the failed one left on disk. The birthday must
    // not be added twice, and the sending and the deletion must be finished.
    const app::ShellOutcome next = sync();
    EXPECT_EQ(next.code, kExitAgreed) << next.err;
    EXPECT_EQ(read_bytes(notes() + "/AGENDO.FIL"),
              kDentist + note_line(4, 15, 2027, 'P', "Cumple de Ana"));
    EXPECT_EQ(file_holding(vdir(), "Navidad"), "");
    EXPECT_NE(file_holding(vdir(), "Dentista"), "");
    // The birthday and the dentist: nothing half written remains beside them.
    EXPECT_EQ(tree(vdir()).size(), 2u);
    EXPECT_EQ(sync().out, "");
  }
}

TEST_F(SyncTest, AKillAtEveryFileCallIsCompletedByTheNextSync) {
  write_bytes(notes() + "/AGENDO.FIL", kChristmas + kDentist);
  write_bytes(vdir() + "/tel-ana.ics", kAnaBirthday);
  write_bytes(vdir() + "/tel-gym.ics", kGym);
  // Records the pairs that the changes below are measured against. It also names the weekly event,
  // so the later syncs can end with kExitAgreed.
  sync();
  // Here the dentist is corrected and a meeting added; elsewhere Ana's birthday is renamed,
  // Christmas deleted and a wedding added.
  write_bytes(notes() + "/AGENDO.FIL", kChristmas + note_line(3, 11, 2027, 'S', "Dentista") +
                                           note_line(4, 15, 2027, 'P', "Cumple de Ana") +
                                           note_line(1, 20, 2027, 'S', "Reunion"));
  write_bytes(vdir() + "/tel-ana.ics", event_file("tel-ana", "19900415", "FREQ=YEARLY",
                                                  "Cumple de Ana Mar\xC3\xAD"
                                                  "a"));
  fs::remove(vdir() + "/" + file_holding(vdir(), "Navidad"));
  write_bytes(vdir() + "/tel-boda.ics", event_file("tel-boda", "20270612", "", "Boda de Luis"));
  const Tree start = everything();

  // A run without a kill first, to count the file calls and to give the result that each
  // interrupted run must arrive at.
  FailingFiles counting;
  const app::ShellOutcome whole = sync(counting);
  ASSERT_EQ(whole.code, kExitAgreed) << whole.err;
  const int calls = counting.calls();
  // Guards the loop below: with a count near zero it would pass while trying hardly anything.
  ASSERT_GT(calls, 30);
  const Tree synced = everything();
  EXPECT_EQ(sync().out, "");

  for (int call = 1; call <= calls; ++call) {
    SCOPED_TRACE("killed at file call " + std::to_string(call));
    // The same start each time makes the calls come in the same order as in the counted run, so
    // every call up to the last is reached.
    put_everything(start);
    FailingFiles killing;
    killing.kill_at(call);
    // A sync that swallowed the exception, or that ended before this call, fails here.
    EXPECT_THROW(sync(killing), Killed);
    const app::ShellOutcome completion = sync();
    // The completing sync may still have something to tell, so any code but kExitTrouble will do.
    // The sync after it has to agree.
    EXPECT_NE(completion.code, kExitTrouble) << completion.err;
    // Compares bytes and names, the state file and AGENDO.BAK included. An event sent twice under
    // another name, or a backup overwritten by the completion, would show.
    EXPECT_EQ(everything(), synced);
    const app::ShellOutcome after = sync();
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(after.code, kExitAgreed) << after.err;
  }
}

}  // namespace
}  // namespace vdir_sync
