// The reconciliation as a table: each case the last sync's pairs, the notes and the vdir's files
// as they are now, and the plan in words. Notes are named by their identity (n1, n2 ...), files
// by their name; a note's key is what the import's rule of the same note compares.
#include "sync/reconcile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdir_sync {
namespace {

// Runs reconcile() over a table of small syncs and compares the whole plan as text. The builders
// note(), file() and pair() fill in defaults, so a row spells out little more than what it turns
// on. For each row the test turns the plan's indices back into names with note_name(), file_name()
// and in_words(), then compares actions, links and files left alone, order included. Today is a
// fixed day number, and rows give due dates relative to it.
constexpr std::int32_t kToday = 82000;

// One key fills both same_note and content, so notes with equal keys are alike in both. The digest
// is set apart from them, which lets a row change how a note is exported while the note stays the
// same.
NoteSide note(std::string identity, std::string key, std::string digest = "d",
              std::int32_t due_once = 0) {
  return {.identity = std::move(identity),
          .digest = std::move(digest),
          .same_note = key,
          .content = key,
          .due_once = due_once};
}

// A file whose note holds the key, and the comment when one is given.
FileSide file(std::string name, std::string digest, std::string key,
              Reading reading = Reading::kNote, std::string uid = "", std::string comment = "") {
  // Without a uid, one is made from the digest's length: "fa" gives "u-2" and "fa2" gives "u-3",
  // neither of them a note's identity in this table. Initialisers run in order, so the length is
  // taken before digest is moved away. A comment goes into content but not into same_note: the
  // file is still the same note, yet its content differs, and the row with "+comentario" expects a
  // replacement.
  return {.name = std::move(name),
          .uid = uid.empty() ? "u-" + std::to_string(digest.size()) : std::move(uid),
          .digest = std::move(digest),
          .reading = reading,
          .same_note = key,
          .content = key + comment};
}

// The defaults agree with those of note(), digest "d" and due_once 0, so a pair and its note read
// as unchanged unless a row says otherwise. A due_once of kToday - 1, 81999, tells a note that is
// gone because its day is over from one deleted by hand: the file then stays. A uid equal to the
// note's identity goes with a file sent for that note; when the note's digest moves from "old" to
// "new", such a file is rewritten, while the one with uid "phone-1" is not.
SyncedPair pair(std::string file, std::string file_digest, std::string note,
                std::string note_digest = "d", std::int32_t due_once = 0, bool left_alone = false,
                std::string uid = "") {
  return {.file = std::move(file),
          .uid = std::move(uid),
          .file_digest = std::move(file_digest),
          .note = std::move(note),
          .note_digest = std::move(note_digest),
          .due_once = due_once,
          .file_left_alone = left_alone};
}

// One row: what reconcile() is given, then what its plan must say. Actions and links name notes
// and files by the strings in this same row, so the names within a row should differ from each
// other.
struct Case {
  const char* name;
  // The pairs of the last sync, followed by the files it left alone without a note, with the
  // digest each had then. An equal digest now means that the file has already been named.
  SyncState last;
  std::vector<NoteSide> notes;
  std::vector<FileSide> files;
  std::vector<std::string> actions;  // in words, in the plan's order
  std::vector<std::string> links;    // "file=note"; "+" for what the plan makes, "!" left alone
  // Empty by default, so a row that leaves no file alone can end at its links.
  std::vector<std::string> left_alone = {};
};

// kNone stands for a note that the plan has yet to make; any other value is an index into this
// row's notes.
std::string note_name(const Case& c, std::size_t n) {
  return n == kNone ? "+" : c.notes[n].identity;
}
// The same for files: in "+=n2" the file is the one that sending n2 will make.
std::string file_name(const Case& c, std::size_t f) {
  return f == kNone ? "+" : c.files[f].name;
}

// Each change reads only the indices that its words name. The other index of an action is
// therefore not checked by the table: "keep both a.ics", for one, says nothing of a note.
std::string in_words(const Case& c, const Action& a) {
  switch (a.change) {
    case Change::kAddNote:
      return "add " + file_name(c, a.file);
    case Change::kReplaceNote:
      return "replace " + note_name(c, a.note) + " by " + file_name(c, a.file);
    case Change::kDeleteNote:
      return "delete note " + note_name(c, a.note);
    case Change::kSendNote:
      return "send " + note_name(c, a.note);
    case Change::kRewriteFile:
      return "rewrite " + file_name(c, a.file) + " for " + note_name(c, a.note);
    case Change::kDeleteFile:
      return "delete file " + file_name(c, a.file);
    case Change::kKeepBoth:
      return "keep both " + file_name(c, a.file);
    case Change::kLeaveAlone:
      return "leave alone " + file_name(c, a.file);
    case Change::kCannotSend:
      return "cannot send " + note_name(c, a.note) + " over " + file_name(c, a.file);
  }
  // No row expects this, so a change without a case above fails the comparison.
  return "?";
}

// No pairs and no files left alone, as at a first sync. It also serves the rows of a stopped sync,
// where the notes or files were written but no pair was recorded. It must be defined before
// kCases, which copies it.
const SyncState kNoState{};

// In the first row "fa" and "d" equal the pair's digests, so nothing is done and the link stays.
// With "fa2" the file has changed: a key of K2 replaces n1 and gives "a.ics=+", while a key still
// K1 leaves the pair as it was. A note corrected here comes back under a new identity, so n1 is
// gone and n2 has no file: its old file is deleted and n2 is sent. If that file had changed as
// well, it is kept as a note of its own, and n2 is sent beside it.
const Case kCases[] = {
    {"nothing changed on either side",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {file("a.ics", "fa", "K1")},
     {},
     {"a.ics=n1"}},
    {"a new note is sent", kNoState, {note("n1", "K1")}, {}, {"send n1"}, {"+=n1"}},
    {"a note deleted here deletes its unchanged file",
     {{pair("a.ics", "fa", "n1")}},
     {},
     {file("a.ics", "fa", "K1")},
     {"delete file a.ics"},
     {}},
    {"a note corrected here is a deleted note and a new one",
     {{pair("a.ics", "fa", "n1")}},
     {note("n2", "K2")},
     {file("a.ics", "fa", "K1")},
     {"delete file a.ics", "send n2"},
     {"+=n2"}},
    {"a new file adds its note",
     kNoState,
     {},
     {file("b.ics", "fb", "K1")},
     {"add b.ics"},
     {"b.ics=+"}},
    {"a new file that cannot be a note is left alone and named",
     kNoState,
     {},
     {file("w.ics", "fw", "", Reading::kNoNote)},
     {"leave alone w.ics"},
     {},
     {"w.ics"}},
    {"a file left alone is named once",
     {{}, {{.file = "w.ics", .digest = "fw"}}},
     {},
     {file("w.ics", "fw", "", Reading::kNoNote)},
     {},
     {},
     {"w.ics"}},
    {"a file left alone is named again when it changes",
     {{}, {{.file = "w.ics", .digest = "fw"}}},
     {},
     {file("w.ics", "fw2", "", Reading::kNoNote)},
     {"leave alone w.ics"},
     {},
     {"w.ics"}},
    {"a file left alone that changes into a note adds it",
     {{}, {{.file = "w.ics", .digest = "fw"}}},
     {},
     {file("w.ics", "fw2", "K1")},
     {"add w.ics"},
     {"w.ics=+"}},
    {"a new event of a past day is left alone unnamed",
     kNoState,
     {},
     {file("p.ics", "fp", "", Reading::kSkipped)},
     {},
     {},
     {"p.ics"}},
    {"a file changed elsewhere replaces its unchanged note",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {file("a.ics", "fa2", "K2")},
     {"replace n1 by a.ics"},
     {"a.ics=+"}},
    {"a file changed in what no note holds stays paired",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {file("a.ics", "fa2", "K1")},
     {},
     {"a.ics=n1"}},
    {"a file changed in its comment replaces its note",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {file("a.ics", "fa2", "K1", Reading::kNote, "", "+comentario")},
     {"replace n1 by a.ics"},
     {"a.ics=+"}},
    {"a file changed into a note that is there without a file pairs with it",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1"), note("n2", "K2")},
     {file("a.ics", "fa2", "K2")},
     {"delete note n1"},
     {"a.ics=n2"}},
    {"a file deleted elsewhere deletes its unchanged note",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {},
     {"delete note n1"},
     {}},
    {"a file moved into the past deletes its note and is left alone",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {file("a.ics", "fa2", "", Reading::kSkipped)},
     {"delete note n1"},
     {},
     {"a.ics"}},
    {"both sides changed one note: both kept",
     {{pair("a.ics", "fa", "n1")}},
     {note("n2", "K2")},
     {file("a.ics", "fa2", "K3")},
     {"keep both a.ics", "send n2"},
     {"a.ics=+", "+=n2"}},
    {"deleted here and changed elsewhere: the other side's kept",
     {{pair("a.ics", "fa", "n1")}},
     {},
     {file("a.ics", "fa2", "K3")},
     {"keep both a.ics"},
     {"a.ics=+"}},
    {"deleted on both sides", {{pair("a.ics", "fa", "n1")}}, {}, {}, {}, {}},
    {"a stopped sync's note added from a file pairs with it",
     kNoState,
     {note("n1", "K1")},
     {file("b.ics", "fb", "K1")},
     {},
     {"b.ics=n1"}},
    {"a stopped sync's file sent for a note pairs with it",
     kNoState,
     {note("n1", "K1")},
     {file("n1.ics", "fx", "K1", Reading::kNote, "n1")},
     {},
     {"n1.ics=n1"}},
    {"a stopped sync's replacement pairs the changed file with its note",
     {{pair("a.ics", "fa", "n0")}},
     {note("n1", "K1")},
     {file("a.ics", "fa2", "K1")},
     {},
     {"a.ics=n1"}},
    {"an appointment that is over leaves its file in the calendar",
     {{pair("a.ics", "fa", "n1", "d", kToday - 1)}},
     {},
     {file("a.ics", "fa", "K1")},
     {},
     {},
     {"a.ics"}},
    {"an appointment that is over and was moved elsewhere comes back",
     {{pair("a.ics", "fa", "n1", "d", kToday - 1)}},
     {},
     {file("a.ics", "fa2", "K2")},
     {"add a.ics"},
     {"a.ics=+"}},
    {"a note the export writes otherwise now rewrites its own file",
     {{pair("n1.ics", "fa", "n1", "old", 0, false, "n1")}},
     {note("n1", "K1", "new")},
     {file("n1.ics", "fa", "K1", Reading::kNote, "n1")},
     {"rewrite n1.ics for n1"},
     {"n1.ics=n1"}},
    {"a file made elsewhere is not rewritten for the export's words",
     {{pair("a.ics", "fa", "n1", "old")}},
     {note("n1", "K1", "new")},
     {file("a.ics", "fa", "K1", Reading::kNote, "phone-1")},
     {},
     {"a.ics=n1"}},
    {"a file changed elsewhere into a weekly event keeps the note and is left alone",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {file("a.ics", "fa2", "", Reading::kNoNote)},
     {"leave alone a.ics"},
     {"a.ics=n1!"}},
    {"a weekly file of a deleted note stays",
     {{pair("a.ics", "fa", "n1", "d", 0, true)}},
     {},
     {file("a.ics", "fa", "", Reading::kNoNote)},
     {},
     {},
     {"a.ics"}},
    {"a weekly file is never rewritten",
     {{pair("n1.ics", "fa", "n1", "old", 0, true, "n1")}},
     {note("n1", "K1", "new")},
     {file("n1.ics", "fa", "", Reading::kNoNote, "n1")},
     {},
     {"n1.ics=n1!"}},
    {"a new file of a note that has its file is left alone",
     {{pair("a.ics", "fa", "n1")}},
     {note("n1", "K1")},
     {file("a.ics", "fa", "K1"), file("b.ics", "fb", "K1")},
     {"leave alone b.ics"},
     {"a.ics=n1"},
     {"b.ics"}},
    {"two new files of one note: the first adds it",
     kNoState,
     {},
     {file("b.ics", "fb", "K1"), file("c.ics", "fc", "K1")},
     {"add b.ics", "leave alone c.ics"},
     {"b.ics=+"},
     {"c.ics"}},
    {"a new note whose name another event holds is not sent",
     kNoState,
     {note("n1", "K1")},
     {file("n1.ics", "fx", "K2", Reading::kNote, "n1")},
     {"add n1.ics", "cannot send n1 over n1.ics"},
     {"n1.ics=+"}},
    {"equal notes pair with a file each",
     kNoState,
     {note("n1", "K1"), note("n2", "K1")},
     {file("b.ics", "fb", "K1")},
     {"send n2"},
     {"b.ics=n1", "+=n2"}},
};

// The three lists are compared whole, so a row also fails on an action, link or file that it does
// not expect. Changing the order of the plan breaks rows with two actions, such as "delete file
// a.ics" before "send n2".
TEST(Reconcile, EveryCaseOfBothSides) {
  for (const Case& c : kCases) {
    // EXPECT_EQ goes on to the next row after a failure; the trace says which row a message
    // belongs to.
    SCOPED_TRACE(c.name);
    // The plan's indices count into these very vectors, so they must reach reconcile() in the
    // row's own order.
    const Plan plan = reconcile(c.last, c.notes, c.files, kToday);
    std::vector<std::string> actions, links, left_alone;
    for (const Action& a : plan.actions)
      actions.push_back(in_words(c, a));
    // Links describe the pairs once the plan is carried out, which is why an untouched pair is
    // listed although it has no action.
    for (const Link& l : plan.links)
      links.push_back(file_name(c, l.file) + "=" + note_name(c, l.note) +
                      (l.file_left_alone ? "!" : ""));
    // These are files without a note. A file left alone that keeps its note shows as "!" among the
    // links instead, as in "a.ics=n1!", and its row expects this list to be empty.
    for (std::size_t f : plan.left_alone)
      left_alone.push_back(c.files[f].name);
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(links, c.links);
    EXPECT_EQ(left_alone, c.left_alone);
  }
}

}  // namespace
}  // namespace vdir_sync
