// The safe save: each failure before the new file is in place leaves AGENDO.FIL and AGENDO.BAK
// byte for byte as they were and no temporary file; failures after it are told; the save
// without hard links; the permission bits; and a kill between any two steps, after which the
// next load finds the old or the new content complete.
#include "store/safe_save.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/headless/failing_files.hpp"
#include "store/note_store.hpp"
#include "tests/support/note_fixtures.hpp"
#include "tests/support/temp_dir.hpp"
#include "values/dates.hpp"

namespace store {
namespace {

using platform::headless::FailingFiles;
using platform::headless::FileCall;
using platform::headless::Killed;
using test_support::TempDir;
using test_support::written_line;
using Files = std::map<std::string, std::string>;

const std::int32_t kToday = values::DATE(12, 23, 1995);

// More than one write block of notes, all of future dates, so that loading changes nothing.
std::string old_notes() {
  // The 3000 notes come to over 240,000 bytes, because each text is 83 to 86 characters long. The
  // cases that fail the second write need a file of this size, since a shorter one could go out in
  // a single write and never meet the failure.
  std::string bytes;
  // The number makes every note different, so bytes lost, repeated or out of order change the
  // content. It also gives same_size_outside a place to find, "Nota 7", which first occurs in the
  // eighth line.
  for (int i = 0; i < 3000; ++i)
    bytes += written_line("71300PMAR  9, SABNota " + std::to_string(i) + std::string(60, '.'));
  return bytes;
}

// These strings are built at start-up in the order they are written here. kNew joins kAdded and
// kOld, so it has to stay below both.
const std::string kOld = old_notes();
// One line that occurs in neither kOld nor kNew, so a backup left alone can be told from one that
// the save replaced.
const std::string kOlder = written_line("69393PDEC 25, MARCopia anterior");
const std::string kAdded = "71219PDEC 25, LUNNavidad";
// The added note is expected ahead of the old ones, so a comparison with kNew also checks where
// the list put it, not just that it was saved.
const std::string kNew = written_line(kAdded) + kOld;

// A data file and a backup in a directory, loaded at kToday through failing files, with one
// note added to the list, ready to be saved.
struct Saving {
  // The members exist before this body runs, so the store is made on a directory without notes.
  // The two files must be written before LOAD_NOTES, which reads them.
  Saving() {
    test_support::write_bytes(dir.file("AGENDO.FIL"), kOld);
    test_support::write_bytes(dir.file("AGENDO.BAK"), kOlder);
    store.LOAD_NOTES(
        kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {});
    store.NOTE_LIST.CLEAR_REC();
    // LIST_ADD takes the note from this buffer, so the text goes in first. The copy covers just
    // the 24 characters of kAdded.
    std::copy(kAdded.begin(), kAdded.end(), store.list_buffer.chars.begin());
    EXPECT_EQ(store.NOTE_LIST.LIST_ADD(), "");
    // Loading has made file calls of its own. The reset keeps them out of the count, so that call
    // 1 in a test is the first one of the save.
    files.reset();
  }
  // The order of the three members matters: the store is built from the other two, so it comes
  // last. They are destroyed in reverse, so the store goes first and the directory after
  // everything that uses it.
  TempDir dir;
  FailingFiles files;
  NoteStore store{files, dir.path()};
};

// The directory's files by name, each told by what it holds, so that a failure reads in words.
Files in_words(const Files& files) {
  // Names are kept as they are, so a temporary file left behind shows up as one more entry and a
  // comparison with kBefore or kAfter fails. Content counts as "old", "new" or "older" only when
  // every byte agrees; a file cut short reads, for example, as "9 other bytes".
  Files words;
  for (const auto& [name, bytes] : files)
    words[name] = bytes == kOld     ? "old"
                  : bytes == kNew   ? "new"
                  : bytes == kOlder ? "older"
                                    : std::to_string(bytes.size()) + " other bytes";
  return words;
}

// These are whole directories, not just the two files of interest: any third name makes the
// comparison fail. In kAfter each content has moved one place on, with "old" now the backup and
// "older" gone.
const Files kBefore = {{"AGENDO.BAK", "older"}, {"AGENDO.FIL", "old"}};
const Files kAfter = {{"AGENDO.BAK", "old"}, {"AGENDO.FIL", "new"}};

// Each case makes one file call of the save fail with a system error, then checks three things:
// the message, the untouched directory, and that the same store can save once the failure is
// lifted.
TEST(SafeSave, FailuresBeforeTheCommitLeaveBothFilesAsTheyWere) {
  const struct {
    const char* name;
    FileCall call;
    // Which call of that kind fails, counted from 1. With kWrite and 2, the first block is written
    // and the second is refused, so a partly written temporary file has to be removed.
    int nth;
    int error;
    // Several errors share a text: EACCES and EPERM are both told as ACCESS DENIED, ENOSPC and
    // EFBIG both as DISK FULL.
    const char* message;
  } cases[] = {
      {"the data file cannot be looked at", FileCall::kStatus, 1, EIO,
       "NOT SAVED: DISK READ/WRITE ERROR"},
      {"the directory is not writable", FileCall::kOpen, 1, EACCES, "NOT SAVED: ACCESS DENIED"},
      {"the permission bits are refused", FileCall::kChangeMode, 1, EPERM,
       "NOT SAVED: ACCESS DENIED"},
      {"the disk is full at the first write", FileCall::kWrite, 1, ENOSPC, "NOT SAVED: DISK FULL"},
      {"the disk is full at the second write", FileCall::kWrite, 2, ENOSPC, "NOT SAVED: DISK FULL"},
      {"the file grows past its limit", FileCall::kWrite, 2, EFBIG, "NOT SAVED: DISK FULL"},
      {"fsync fails", FileCall::kSync, 1, EIO, "NOT SAVED: DISK READ/WRITE ERROR"},
      {"closing fails", FileCall::kClose, 1, EIO, "NOT SAVED: DISK READ/WRITE ERROR"},
      {"the link to the previous file fails", FileCall::kLink, 1, ENOSPC, "NOT SAVED: DISK FULL"},
      {"the commit rename fails", FileCall::kRename, 1, EIO, "NOT SAVED: DISK READ/WRITE ERROR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory and store for each case, so that neither files nor failures carry over from
    // the case before.
    Saving s;
    s.files.fail(c.call, c.nth, c.error);
    SaveOutcome outcome = s.store.SAVE_NOTES();
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(in_words(s.dir.contents()), kBefore);
    // The 3000 notes loaded and the one added: a refused save must not drop the user's unsaved
    // note from the list, or trying again would have nothing new to write.
    EXPECT_EQ(s.store.NOTE_LIST.LIST_COUNT(), 3001);
    // Space freed, the user tries again.
    s.files.reset();
    // The same store saves again without a new load, so the failed attempt must have left neither
    // a lasting refusal nor a file in the way.
    EXPECT_TRUE(s.store.SAVE_NOTES().saved);
    EXPECT_EQ(in_words(s.dir.contents()), kAfter);
  }
}

// Once the new file has the data file's name the save counts as done, so saved is true even when a
// later step fails. The message then tells what is lacking.
TEST(SafeSave, FailuresAfterTheCommitKeepTheNewFileAndSaySo) {
  const struct {
    const char* name;
    FileCall call;
    const char* message;
    const char* backup;
  } cases[] = {
      {"the backup rename fails", FileCall::kRename,
       "SAVED, BUT NO BACKUP MADE: DISK READ/WRITE ERROR", "older"},
      {"the directory flush fails", FileCall::kSyncDirectory,
       "SAVED, BUT NOT FLUSHED TO DISK: DISK READ/WRITE ERROR", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Saving s;
    // With hard links the first rename puts the new file in place and the second makes the backup,
    // so 2 is the first rename past the commit. The directory flush is needed only once.
    s.files.fail(c.call, c.call == FileCall::kRename ? 2 : 1, EIO);
    SaveOutcome outcome = s.store.SAVE_NOTES();
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.message, c.message);
    // When the backup rename fails the older backup stays, and the previous notes must not linger
    // under a temporary name. When only the flush fails both renames are done, so the backup is
    // already the old notes.
    EXPECT_EQ(in_words(s.dir.contents()), (Files{{"AGENDO.BAK", c.backup}, {"AGENDO.FIL", "new"}}));
  }
}

// Without links a save takes three renames: the data file moves aside, the new file takes its
// name, and the file set aside becomes the backup. The three parts below fail none of them, the
// first, and the second.
TEST(SafeSave, WithoutHardLinksThePreviousFileIsRenamedToTheBackup) {
  Saving s;
  // fail_from refuses every link from the first one on, as a file system without them would, while
  // fail picks out a single call.
  s.files.fail_from(FileCall::kLink, 1, EPERM);
  EXPECT_TRUE(s.store.SAVE_NOTES().saved);
  EXPECT_EQ(in_words(s.dir.contents()), kAfter);

  Saving refused;
  refused.files.fail_from(FileCall::kLink, 1, EPERM);
  // The first rename is the one that moves the data file aside. When it is refused nothing has
  // moved yet, so there is nothing to put back.
  refused.files.fail(FileCall::kRename, 1, EACCES);
  EXPECT_EQ(refused.store.SAVE_NOTES().message, "NOT SAVED: ACCESS DENIED");
  EXPECT_EQ(in_words(refused.dir.contents()), kBefore);

  // The new file cannot take the place of the previous one, which was moved aside: it is put
  // back, and the backup was never touched.
  Saving late;
  late.files.fail_from(FileCall::kLink, 1, EPERM);
  // Only the second rename fails, so the one that puts the previous file back can still succeed.
  // Between the two, no file has the data file's name.
  late.files.fail(FileCall::kRename, 2, EIO);
  EXPECT_FALSE(late.store.SAVE_NOTES().saved);
  EXPECT_EQ(in_words(late.dir.contents()), kBefore);
}

TEST(SafeSave, TheDataFileKeepsItsPermissionBits) {
  Saving s;
  // 0604 is a mode that a new file would not get by chance: with the mask 022, a file created as
  // 0666 ends as 0644. Bits that were not carried over therefore show.
  ASSERT_EQ(::chmod(s.dir.file("AGENDO.FIL").c_str(), 0604), 0);
  // The mask belongs to the whole process. It is fixed here so that the result does not depend on
  // the environment, and put back before any check can leave the test early.
  mode_t mask = ::umask(022);
  EXPECT_TRUE(s.store.SAVE_NOTES().saved);
  ::umask(mask);
  for (const char* name : {"AGENDO.FIL", "AGENDO.BAK"}) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(::stat(s.dir.file(name).c_str(), &st), 0);
    // 07777 keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // holds as well.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
  }
  EXPECT_EQ(in_words(s.dir.contents()), kAfter);
}

// With no previous file there is nothing to turn into a backup. The older backup must then stay,
// as it is the only earlier copy left.
TEST(SafeSave, ADataFileGoneDuringTheRunIsWrittenAndTheBackupLeftAlone) {
  Saving s;
  ASSERT_EQ(::unlink(s.dir.file("AGENDO.FIL").c_str()), 0);
  EXPECT_TRUE(s.store.SAVE_NOTES().saved);
  EXPECT_EQ(in_words(s.dir.contents()), (Files{{"AGENDO.BAK", "older"}, {"AGENDO.FIL", "new"}}));
}

// Every file under the directory by its path there (links not followed): a symbolic link as
// where it leads, a file as what it holds in words.
Files tree(const std::string& root) {
  namespace fs = std::filesystem;
  Files found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // The path is taken relative to the root, such as "here/AGENDO.FIL", so that expected trees
    // can be written without the temporary directory's name. Directories get no entry of their
    // own. The link test has to come first, because is_regular_file follows a link and would
    // report its target.
    const std::string name = entry.path().lexically_relative(root).string();
    if (entry.is_symlink())
      found[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      found[name] = in_words({{"", test_support::read_bytes(entry.path().string())}}).at("");
  }
  return found;
}

// Each case lays out links, loads, adds a note, saves, and compares the whole tree. Together they
// fix the rules: a symbolic link at the data file is followed and kept, and the backup goes beside
// the file it leads to; a link at the backup name is replaced and not followed.
TEST(SafeSave, LinksBetweenTheDataFileTheBackupAndTheirTargets) {
  // here/ is where the program runs, other/ another directory; the data file holds the old
  // notes and the list one note more.
  namespace fs = std::filesystem;
  // The cases hold pointers into this string, so it must be declared before them and stay
  // unchanged while they are used.
  const std::string kNoBackup = "SAVED, BUT NO BACKUP MADE: BACKUP NAME IS THE DATA FILE";
  const struct {
    const char* name;
    std::function<void(const std::string& root)> arrange;
    const char* message;
    // A link is written as "-> " and its target. ROOT stands for the temporary directory, whose
    // path is known only when the case runs.
    Files after;
  } cases[] = {
      {"plain files",
       [](const std::string& root) {
         test_support::write_bytes(root + "/here/AGENDO.FIL", kOld);
         test_support::write_bytes(root + "/here/AGENDO.BAK", kOlder);
       },
       "",
       {{"here/AGENDO.FIL", "new"}, {"here/AGENDO.BAK", "old"}}},
      {"the data file links to the backup beside it",
       [](const std::string& root) {
         // The notes themselves lie under the backup's name. Making a backup there would put the
         // old notes over the ones just saved, so the save goes ahead without one and says so.
         test_support::write_bytes(root + "/here/AGENDO.BAK", kOld);
         fs::create_symlink("AGENDO.BAK", root + "/here/AGENDO.FIL");
       },
       kNoBackup.c_str(),
       {{"here/AGENDO.FIL", "-> AGENDO.BAK"}, {"here/AGENDO.BAK", "new"}}},
      {"the data file links to a file named like the backup elsewhere",
       [](const std::string& root) {
         // The clash is with the name beside the link's target, in other/, not with
         // here/AGENDO.BAK, which does not exist.
         test_support::write_bytes(root + "/other/AGENDO.BAK", kOld);
         fs::create_symlink(root + "/other/AGENDO.BAK", root + "/here/AGENDO.FIL");
       },
       kNoBackup.c_str(),
       {{"here/AGENDO.FIL", "-> ROOT/other/AGENDO.BAK"}, {"other/AGENDO.BAK", "new"}}},
      {"the data file links through a second link to a file named like the backup",
       [](const std::string& root) {
         // The chain runs from here/AGENDO.FIL to other/AGENDO.FIL to other/AGENDO.BAK, each
         // relative link read from the directory it lies in. Looking at the first link alone would
         // find a target named AGENDO.FIL and miss the clash.
         test_support::write_bytes(root + "/other/AGENDO.BAK", kOld);
         fs::create_symlink("AGENDO.BAK", root + "/other/AGENDO.FIL");
         fs::create_symlink("../other/AGENDO.FIL", root + "/here/AGENDO.FIL");
       },
       kNoBackup.c_str(),
       {{"here/AGENDO.FIL", "-> ../other/AGENDO.FIL"},
        {"other/AGENDO.FIL", "-> AGENDO.BAK"},
        {"other/AGENDO.BAK", "new"}}},
      {"the data file links to notes elsewhere, with a backup there",
       [](const std::string& root) {
         // The backup is made in other/, beside the real notes, and nothing new appears in here/.
         test_support::write_bytes(root + "/other/notas.txt", kOld);
         test_support::write_bytes(root + "/other/AGENDO.BAK", kOlder);
         fs::create_symlink("../other/notas.txt", root + "/here/AGENDO.FIL");
       },
       "",
       {{"here/AGENDO.FIL", "-> ../other/notas.txt"},
        {"other/notas.txt", "new"},
        {"other/AGENDO.BAK", "old"}}},
      {"the backup is a hard link of the data file",
       [](const std::string& root) {
         // Both names belong to one file. The new notes must arrive as a separate file renamed
         // into place: writing over the old one would change the backup too.
         test_support::write_bytes(root + "/here/AGENDO.FIL", kOld);
         fs::create_hard_link(root + "/here/AGENDO.FIL", root + "/here/AGENDO.BAK");
       },
       "",
       {{"here/AGENDO.FIL", "new"}, {"here/AGENDO.BAK", "old"}}},
      {"the backup beside the linked notes is a hard link of them",
       [](const std::string& root) {
         test_support::write_bytes(root + "/other/notas.txt", kOld);
         fs::create_hard_link(root + "/other/notas.txt", root + "/other/AGENDO.BAK");
         fs::create_symlink("../other/notas.txt", root + "/here/AGENDO.FIL");
       },
       "",
       {{"here/AGENDO.FIL", "-> ../other/notas.txt"},
        {"other/notas.txt", "new"},
        {"other/AGENDO.BAK", "old"}}},
      {"the backup links to the data file",
       [](const std::string& root) {
         test_support::write_bytes(root + "/here/AGENDO.FIL", kOld);
         // Following this link while making the backup would lead back to the data file. The link
         // itself gives way to a plain file holding the old notes.
         fs::create_symlink("AGENDO.FIL", root + "/here/AGENDO.BAK");
       },
       "",
       {{"here/AGENDO.FIL", "new"}, {"here/AGENDO.BAK", "old"}}},
      {"the backup links to a file elsewhere, which stays",
       [](const std::string& root) {
         test_support::write_bytes(root + "/here/AGENDO.FIL", kOld);
         test_support::write_bytes(root + "/other/precious", kOlder);
         // The link to the other file is replaced by the backup, so precious keeps its content.
         // Writing through the link would destroy it.
         fs::create_symlink("../other/precious", root + "/here/AGENDO.BAK");
       },
       "",
       {{"here/AGENDO.FIL", "new"}, {"here/AGENDO.BAK", "old"}, {"other/precious", "older"}}},
      {"the data file is a hard link of a file elsewhere, which keeps the old notes",
       [](const std::string& root) {
         // Unlike a symbolic link, a hard link does not survive the save: the rename gives
         // here/AGENDO.FIL a new file, and the other name stays on the old one.
         test_support::write_bytes(root + "/other/notas.txt", kOld);
         fs::create_hard_link(root + "/other/notas.txt", root + "/here/AGENDO.FIL");
       },
       "",
       {{"here/AGENDO.FIL", "new"}, {"here/AGENDO.BAK", "old"}, {"other/notas.txt", "old"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    fs::create_directory(root.file("here"));
    fs::create_directory(root.file("other"));
    c.arrange(root.path());
    NoteStore store(platform::system_files(), root.file("here"));
    store.LOAD_NOTES(
        kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {});
    // A layout whose links do not lead to the old notes would load nothing, and the checks after
    // the save would then mean little, so the case stops here.
    ASSERT_EQ(store.NOTE_LIST.LIST_COUNT(), 3000);
    store.NOTE_LIST.CLEAR_REC();
    std::copy(kAdded.begin(), kAdded.end(), store.list_buffer.chars.begin());
    ASSERT_EQ(store.NOTE_LIST.LIST_ADD(), "");
    SaveOutcome outcome = store.SAVE_NOTES();
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.message, c.message);
    Files expected;
    // The pair is copied, because the text is changed below while the cases are constant. For
    // example "-> ROOT/other/AGENDO.BAK" gets the real directory in place of ROOT.
    for (auto [name, what] : c.after) {
      if (const auto at = what.find("ROOT"); at != std::string::npos)
        what.replace(at, 4, root.path());
      expected[name] = what;
    }
    EXPECT_EQ(tree(root.path()), expected);
    // Reading by the program's own name follows any links, so this is what the next start would
    // find. EXPECT_TRUE with == keeps a failure from printing two strings of over 240,000 bytes.
    EXPECT_TRUE(test_support::read_bytes(root.file("here/AGENDO.FIL")) == kNew);
  }
}

// The old notes with one note's text changed by another program: the same size.
std::string same_size_outside() {
  std::string bytes = kOld;
  // Both texts are six characters, so the length stays the same. Were the text not found, replace
  // would throw instead of handing back unchanged notes.
  bytes.replace(bytes.find("Nota 7"), 6, "Otra 7");
  return bytes;
}

// Writes the same-size change over the file and puts its modification time back, as
// `touch -r` does; only the change time tells. (Written again until the system's clock has
// moved on from the file's last change, so that the change time does tell.)
void rewrite_in_place_unseen(const std::string& path) {
  // Taken before the first write, so that every round puts back the original times and compares
  // with the original change time.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // The copy starts equal to the original, so the body runs at least once. It repeats while
  // seconds and nanoseconds both match, which can happen when the clock ticks more coarsely than
  // the writes follow each other.
  for (struct stat after = before; after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
                                   after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;) {
    test_support::write_bytes(path, same_size_outside());
    // A program can set the access and modification times but not the change time, which the
    // system moves on at each write and at this call too.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
  }
}

const std::string kOutside = written_line("71400PJUN  1, SABEscrita por otro programa");

// The file is changed between the load and the save. The save still goes through, and the other
// program's version takes the backup's place, so neither set of notes is lost.
TEST(SafeSave, ADataFileChangedSinceItWasReadBecomesTheBackupAndTheSaveSaysSo) {
  const struct {
    const char* name;
    std::function<void(const TempDir&)> change;
  } cases[] = {
      {"rewritten in place",
       [&](const TempDir& dir) { test_support::write_bytes(dir.file("AGENDO.FIL"), kOutside); }},
      {"replaced by a rename",
       [&](const TempDir& dir) {
         // The rename puts a different file under the name, where the first case keeps the file
         // and changes its content.
         test_support::write_bytes(dir.file("otro"), kOutside);
         ASSERT_EQ(::rename(dir.file("otro").c_str(), dir.file("AGENDO.FIL").c_str()), 0);
       }},
      {"rewritten in place to the same size, its modification time put back",
       [&](const TempDir& dir) { rewrite_in_place_unseen(dir.file("AGENDO.FIL")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Saving s;
    c.change(s.dir);
    SaveOutcome outcome = s.store.SAVE_NOTES();
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.message,
              "SAVED; AGENDO.FIL HAD CHANGED SINCE IT WAS READ: THAT VERSION IS AGENDO.BAK");
    const std::string backup = test_support::read_bytes(s.dir.file("AGENDO.BAK"));
    // The first two cases leave kOutside and the last the same-size version. Either way the backup
    // is not the older one, nor the notes this store had read.
    EXPECT_TRUE(backup == kOutside || backup == same_size_outside());
    EXPECT_TRUE(test_support::read_bytes(s.dir.file("AGENDO.FIL")) == kNew);
  }
}

// The version written by another program may exist nowhere else. If it cannot become the backup,
// the save either refuses before touching anything or keeps it under a further name and tells
// which.
TEST(SafeSave, AChangedDataFileThatCannotBecomeTheBackupIsNeverDeleted) {
  namespace fs = std::filesystem;
  const std::string kChanged = "AGENDO.FIL HAD CHANGED SINCE IT WAS READ";
  const struct {
    const char* name;
    std::function<void(Saving&)> arrange;
    bool saved;
    std::string message;
    Files after;
  } cases[] = {
      {"the backup is a directory: refused before anything is written",
       [](Saving& s) {
         // A file cannot be renamed over a directory, so the backup is known to be impossible
         // before the save begins. Refusing then leaves the outside version under its own name.
         fs::remove(s.dir.file("AGENDO.BAK"));
         fs::create_directory(s.dir.file("AGENDO.BAK"));
       },
       false,
       "NOT SAVED: " + kChanged + "\nAND CANNOT BECOME AGENDO.BAK: FILE IS A DIRECTORY",
       {{"AGENDO.BAK", "a directory"}, {"AGENDO.FIL", "outside"}}},
      {"the rename to the backup fails: kept under a name of its own",
       [](Saving& s) { s.files.fail(FileCall::kRename, 2, EIO); },
       true,
       "SAVED, BUT NO BACKUP MADE: DISK READ/WRITE ERROR\n" + kChanged +
           ": THAT VERSION IS AGENDO.FIL.changed",
       {{"AGENDO.BAK", "older"}, {"AGENDO.FIL", "new"}, {"AGENDO.FIL.changed", "outside"}}},
      {"the same without hard links",
       [](Saving& s) {
         s.files.fail_from(FileCall::kLink, 1, EPERM);
         // The third rename makes the backup here, where it is the second with links, because
         // moving the data file aside takes one more.
         s.files.fail(FileCall::kRename, 3, EPERM);
       },
       true,
       "SAVED, BUT NO BACKUP MADE: ACCESS DENIED\n" + kChanged +
           ": THAT VERSION IS AGENDO.FIL.changed",
       {{"AGENDO.BAK", "older"}, {"AGENDO.FIL", "new"}, {"AGENDO.FIL.changed", "outside"}}},
      {"that name taken already: the next one",
       [](Saving& s) {
         // The name is already taken by other content, which must not be overwritten: it stays
         // "older", and the outside version goes to the name ending in -2.
         test_support::write_bytes(s.dir.file("AGENDO.FIL.changed"), kOlder);
         s.files.fail(FileCall::kRename, 2, EIO);
       },
       true,
       "SAVED, BUT NO BACKUP MADE: DISK READ/WRITE ERROR\n" + kChanged +
           ": THAT VERSION IS AGENDO.FIL.changed-2",
       {{"AGENDO.BAK", "older"},
        {"AGENDO.FIL", "new"},
        {"AGENDO.FIL.changed", "older"},
        {"AGENDO.FIL.changed-2", "outside"}}},
      {"another message of the save beside it",
       [](Saving& s) { s.files.fail(FileCall::kSyncDirectory, 1, EIO); },
       true,
       "SAVED, BUT NOT FLUSHED TO DISK: DISK READ/WRITE ERROR\n" + kChanged +
           ": THAT VERSION IS AGENDO.BAK",
       {{"AGENDO.BAK", "outside"}, {"AGENDO.FIL", "new"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Saving s;
    // Written after the load in Saving, so the store meets a file that is no longer the one it
    // read.
    test_support::write_bytes(s.dir.file("AGENDO.FIL"), kOutside);
    c.arrange(s);
    const SaveOutcome outcome = s.store.SAVE_NOTES();
    EXPECT_EQ(outcome.saved, c.saved);
    EXPECT_EQ(outcome.message, c.message);
    Files found;
    // The directory is read here by hand because one case has a subdirectory in it, which cannot
    // be read as a file, and because in_words has no word for kOutside.
    for (const fs::directory_entry& entry : fs::directory_iterator(s.dir.path())) {
      const std::string name = entry.path().filename().string();
      const std::string bytes = entry.is_directory() ? "" : test_support::read_bytes(entry.path());
      found[name] = entry.is_directory() ? "a directory"
                    : bytes == kOutside  ? "outside"
                                         : in_words({{name, bytes}}).at(name);
    }
    EXPECT_EQ(found, c.after);
  }
}

TEST(SafeSave, ADataFileLinkedToTheBackupNameChangedSinceItWasReadIsNotSavedOver) {
  // The backup would be the data file itself: there is no name for the other version.
  namespace fs = std::filesystem;
  TempDir dir;
  test_support::write_bytes(dir.file("AGENDO.BAK"), kOld);
  fs::create_symlink("AGENDO.BAK", dir.file("AGENDO.FIL"));
  NoteStore store(platform::system_files(), dir.path());
  store.LOAD_NOTES(
      kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {});
  // Writing to AGENDO.BAK changes the data file itself, since AGENDO.FIL is a link to it.
  test_support::write_bytes(dir.file("AGENDO.BAK"), kOutside);
  const SaveOutcome outcome = store.SAVE_NOTES();
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.message,
            "NOT SAVED: AGENDO.FIL HAD CHANGED SINCE IT WAS READ\nAND CANNOT BECOME AGENDO.BAK: "
            "BACKUP NAME IS THE DATA FILE");
  EXPECT_TRUE(test_support::read_bytes(dir.file("AGENDO.BAK")) == kOutside);
  // The link and its target, and no temporary file besides.
  EXPECT_EQ(dir.contents().size(), 2u);
}

// A link that leads nowhere loads like a data file not made yet, with no stop box. Only the save
// finds that the directory is missing, and it must not put a plain file in the link's place.
TEST(SafeSave, ALinkIntoAMissingDirectoryStaysAndTheSaveSaysWhy) {
  namespace fs = std::filesystem;
  TempDir root;
  fs::create_directory(root.file("here"));
  fs::create_symlink("../lejos/notas.txt", root.file("here/AGENDO.FIL"));
  NoteStore store(platform::system_files(), root.file("here"));
  std::vector<std::string> stop_boxes;
  store.LOAD_NOTES(
      kToday, [](DataFile&, const NOTE_REC&) {},
      [&](std::string_view text) { stop_boxes.emplace_back(text); });
  EXPECT_TRUE(stop_boxes.empty());
  std::copy(kAdded.begin(), kAdded.end(), store.list_buffer.chars.begin());
  ASSERT_EQ(store.NOTE_LIST.LIST_ADD(), "");
  SaveOutcome outcome = store.SAVE_NOTES();
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.message, "NOT SAVED: PATH NOT FOUND");
  EXPECT_EQ(tree(root.path()), (Files{{"here/AGENDO.FIL", "-> ../lejos/notas.txt"}}));
  // The directory made, the user tries again: the note goes where the link leads.
  fs::create_directory(root.file("lejos"));
  EXPECT_TRUE(store.SAVE_NOTES().saved);
  // The 26 bytes are the 24 characters of kAdded and two more that the save adds to the line. No
  // old notes were loaded, so this is not kNew.
  EXPECT_EQ(tree(root.path()), (Files{{"here/AGENDO.FIL", "-> ../lejos/notas.txt"},
                                      {"lejos/notas.txt", "26 other bytes"}}));
}

TEST(SafeSave, AKillBetweenAnyTwoStepsLeavesTheOldOrTheNewContentComplete) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "with hard links" : "without hard links");
    // A first, complete save counts the file calls. Each of them then gets a run of its own in
    // which the save is killed there.
    int steps = 0;
    {
      Saving s;
      if (!links) s.files.fail_from(FileCall::kLink, 1, EPERM);
      ASSERT_TRUE(s.store.SAVE_NOTES().saved);
      steps = s.files.calls();
    }
    // Guards the loop below: with a count of zero it would run no step and the test would pass
    // without checking anything.
    ASSERT_GT(steps, 5);
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE("killed at call " + std::to_string(step));
      Saving s;
      // Links must be refused exactly as in the counting run, or the step numbers would not point
      // to the same calls.
      if (!links) s.files.fail_from(FileCall::kLink, 1, EPERM);
      s.files.kill_at(step);
      EXPECT_THROW(s.store.SAVE_NOTES(), Killed);

      // The next run uses the system's files directly, as the failing ones stand for the process
      // that was killed.
      NoteStore next_run(platform::system_files(), s.dir.path());
      next_run.LOAD_NOTES(
          kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {});
      // Taken after the load, since the load is what finishes or undoes the interrupted save.
      // Right after the kill, temporary files may still be there.
      Files found = in_words(s.dir.contents());
      // If the data file is missing, the lookup adds an empty entry for it, and the comparison
      // with kBefore then fails as it should.
      if (found["AGENDO.FIL"] == "new") {
        EXPECT_EQ(found, kAfter);
        EXPECT_EQ(next_run.NOTE_LIST.LIST_COUNT(), 3001);
      } else {
        EXPECT_EQ(found, kBefore);
        EXPECT_EQ(next_run.NOTE_LIST.LIST_COUNT(), 3000);
      }
      EXPECT_EQ(next_run.save_refusal(), "");
    }
  }
}

// The data file is read when it exists. Without it, tmp-new counts as complete only if tmp-old is
// there too, since the old file is moved aside only after the new one is written. tmp-old alone is
// read as the old notes, and tmp-new alone is not read.
TEST(SafeSave, AStoreThatOnlyReadsReadsTheCompleteFileOfAnInterruptedSaveAndFinishesNothing) {
  const struct {
    const char* name;
    Files files;  // by name, in words
    const char* read;
    std::vector<std::string> stop_boxes;
  } cases[] = {
      {"nothing interrupted", {{"AGENDO.FIL", "old"}}, "old", {}},
      {"stopped before the new file was put in place",
       {{"AGENDO.FIL", "old"}, {"AGENDO.FIL.tmp-new", "new"}},
       "old",
       {}},
      {"stopped between the renames of a save without links",
       {{"AGENDO.FIL.tmp-new", "new"}, {"AGENDO.FIL.tmp-old", "old"}},
       "new",
       {}},
      {"stopped while that save undid itself", {{"AGENDO.FIL.tmp-old", "old"}}, "old", {}},
      {"stopped before the backup was made",
       {{"AGENDO.FIL", "new"}, {"AGENDO.FIL.tmp-old", "old"}},
       "new",
       {}},
      {"a new file alone, which may be half written",
       {{"AGENDO.FIL.tmp-new", "new"}},
       "none",
       {"INTERRUPTED SAVE LEFT NO COMPLETE FILE"}},
  };
  const std::map<std::string, std::string> bytes{{"old", kOld}, {"new", kNew}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, what] : c.files)
      test_support::write_bytes(dir.file(name), bytes.at(what));
    NoteStore store(platform::system_files(), dir.path(), Access::kReadOnly);
    std::vector<std::string> stop_boxes;
    store.LOAD_NOTES(
        kToday, [](DataFile&, const NOTE_REC&) {},
        [&](std::string_view text) { stop_boxes.emplace_back(text); });
    EXPECT_EQ(stop_boxes, c.stop_boxes);
    const std::string read = c.read;
    EXPECT_EQ(store.NOTE_LIST.LIST_COUNT(), read == "old" ? 3000 : read == "new" ? 3001 : 0);
    // True unless the data file is the only file. With tmp-old alone the size is 1 but AGENDO.FIL
    // is missing, so a save is still waiting to be finished.
    EXPECT_EQ(store.interrupted_save_waits(),
              c.files.size() > 1 || c.files.count("AGENDO.FIL") == 0);
    // The directory must be exactly as it was laid out: a reader leaves the clearing up to a store
    // that may write.
    EXPECT_EQ(in_words(dir.contents()), c.files);
  }
}

TEST(SafeSave, FilesThatCannotBeLookedAtAreNotTakenForAnInterruptedSave) {
  // A loop of links where the data file should be: the system cannot tell what is there. One
  // stop box says why, and the save is refused for that reason, not for a save never made.
  TempDir dir;
  // The link names itself, so each attempt to follow it ends in an error, which is different from
  // finding no file. Taking it for a missing file would let a save replace the link.
  std::filesystem::create_symlink("AGENDO.FIL", dir.file("AGENDO.FIL"));
  NoteStore store(platform::system_files(), dir.path());
  std::vector<std::string> stop_boxes;
  store.LOAD_NOTES(
      kToday, [](DataFile&, const NOTE_REC&) {},
      [&](std::string_view text) { stop_boxes.emplace_back(text); });
  EXPECT_EQ(stop_boxes, (std::vector<std::string>{"TOO MANY SYMBOLIC LINKS"}));
  EXPECT_EQ(store.save_refusal(),
            "NOT SAVED, AGENDO.FIL COULD NOT BE READ: TOO MANY SYMBOLIC LINKS");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("AGENDO.FIL")));
  EXPECT_EQ(dir.contents().size(), 1u);
}

TEST(SafeSave, ALeftOverSaveThatCannotBeClearedStopsAndRefusesTheSave) {
  TempDir dir;
  test_support::write_bytes(dir.file("AGENDO.FIL"), kOld);
  // A new file broken off in its first line, beside a complete data file. The load has to remove
  // it, and that removal is made to fail.
  test_support::write_bytes(dir.file("AGENDO.FIL.tmp-new"), "half a li");
  FailingFiles files;
  files.fail(FileCall::kRemove, 1, EACCES);
  std::vector<std::string> stop_boxes;
  NoteStore store(files, dir.path());
  store.LOAD_NOTES(
      kToday, [](DataFile&, const NOTE_REC&) {},
      [&](std::string_view text) { stop_boxes.emplace_back(text); });
  EXPECT_EQ(stop_boxes, (std::vector<std::string>{"ACCESS DENIED"}));
  // The notes are loaded all the same: the leftover blocks saving, not reading.
  EXPECT_EQ(store.NOTE_LIST.LIST_COUNT(), 3000);
  SaveOutcome outcome = store.SAVE_NOTES();
  EXPECT_FALSE(outcome.saved);
  // The failure was met during the load, and SAVE_NOTES still gives it as the reason to refuse, so
  // both files stay as they were found.
  EXPECT_EQ(outcome.message, "NOT SAVED, AGENDO.FIL HAS AN INTERRUPTED SAVE: ACCESS DENIED");
  EXPECT_EQ(in_words(dir.contents()),
            (Files{{"AGENDO.FIL", "old"}, {"AGENDO.FIL.tmp-new", "9 other bytes"}}));
}

}  // namespace
}  // namespace store
