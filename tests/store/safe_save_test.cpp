// The safe save: each failure before the new file is in place leaves AGENDO.FIL and AGENDO.BAK
// byte for byte as they were and no temporary file; failures after it are told; the save
// without hard links; the permission bits; and a kill between any two steps, after which the
// next load finds the old or the new content complete.
#include "store/safe_save.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <string>

#include "forms/dates.hpp"
#include "platform/headless/failing_files.hpp"
#include "store/note_store.hpp"
#include "temp_dir.hpp"

namespace store {
namespace {

using platform::headless::FailingFiles;
using platform::headless::FileCall;
using platform::headless::Killed;
using testing::TempDir;
using Files = std::map<std::string, std::string>;

const std::int32_t kToday = forms::DATE(12, 23, 1995);

std::string line(std::string_view record) {
  std::string out;
  append_line(out, record);
  return out;
}

// More than one write block of notes, all of future dates, so that loading changes nothing.
std::string old_notes() {
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += line("71300PMAR  9, SABNota " + std::to_string(i) + std::string(60, '.'));
  return bytes;
}

const std::string kOld = old_notes();
const std::string kOlder = line("69393PDEC 25, MARCopia anterior");
const std::string kAdded = "71219PDEC 25, LUNNavidad";
const std::string kNew = line(kAdded) + kOld;

// A data file and a backup in a directory, loaded at kToday through failing files, with one
// note added to the list, ready to be saved.
struct Saving {
  Saving() {
    testing::write_bytes(dir.file("AGENDO.FIL"), kOld);
    testing::write_bytes(dir.file("AGENDO.BAK"), kOlder);
    store.LOAD_NOTES(
        kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {});
    store.NOTE_LIST.CLEAR_REC();
    std::copy(kAdded.begin(), kAdded.end(), store.list_buffer.chars.begin());
    EXPECT_EQ(store.NOTE_LIST.LIST_ADD(), "");
    files.reset();
  }
  TempDir dir;
  FailingFiles files;
  NoteStore store{files, dir.path()};
};

// The directory's files by name, each told by what it holds, so that a failure reads in words.
Files in_words(const Files& files) {
  Files words;
  for (const auto& [name, bytes] : files)
    words[name] = bytes == kOld     ? "old"
                  : bytes == kNew   ? "new"
                  : bytes == kOlder ? "older"
                                    : std::to_string(bytes.size()) + " other bytes";
  return words;
}

const Files kBefore = {{"AGENDO.BAK", "older"}, {"AGENDO.FIL", "old"}};
const Files kAfter = {{"AGENDO.BAK", "old"}, {"AGENDO.FIL", "new"}};

TEST(SafeSave, FailuresBeforeTheCommitLeaveBothFilesAsTheyWere) {
  const struct {
    const char* name;
    FileCall call;
    int nth;
    int error;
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
    Saving s;
    s.files.fail(c.call, c.nth, c.error);
    SaveOutcome outcome = s.store.SAVE_NOTES();
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(in_words(s.dir.contents()), kBefore);
    EXPECT_EQ(s.store.NOTE_LIST.LIST_COUNT(), 3001);
    // Space freed, the user tries again.
    s.files.reset();
    EXPECT_TRUE(s.store.SAVE_NOTES().saved);
    EXPECT_EQ(in_words(s.dir.contents()), kAfter);
  }
}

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
    s.files.fail(c.call, c.call == FileCall::kRename ? 2 : 1, EIO);
    SaveOutcome outcome = s.store.SAVE_NOTES();
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(in_words(s.dir.contents()), (Files{{"AGENDO.BAK", c.backup}, {"AGENDO.FIL", "new"}}));
  }
}

TEST(SafeSave, WithoutHardLinksThePreviousFileIsRenamedToTheBackup) {
  Saving s;
  s.files.fail_from(FileCall::kLink, 1, EPERM);
  EXPECT_TRUE(s.store.SAVE_NOTES().saved);
  EXPECT_EQ(in_words(s.dir.contents()), kAfter);

  Saving refused;
  refused.files.fail_from(FileCall::kLink, 1, EPERM);
  refused.files.fail(FileCall::kRename, 1, EACCES);
  EXPECT_EQ(refused.store.SAVE_NOTES().message, "NOT SAVED: ACCESS DENIED");
  EXPECT_EQ(in_words(refused.dir.contents()), kBefore);

  // The new file cannot take the place of the previous one, which was moved aside: it is put
  // back, and the backup was never touched.
  Saving late;
  late.files.fail_from(FileCall::kLink, 1, EPERM);
  late.files.fail(FileCall::kRename, 2, EIO);
  EXPECT_FALSE(late.store.SAVE_NOTES().saved);
  EXPECT_EQ(in_words(late.dir.contents()), kBefore);
}

TEST(SafeSave, TheDataFileKeepsItsPermissionBits) {
  Saving s;
  ASSERT_EQ(::chmod(s.dir.file("AGENDO.FIL").c_str(), 0604), 0);
  mode_t mask = ::umask(022);
  EXPECT_TRUE(s.store.SAVE_NOTES().saved);
  ::umask(mask);
  for (const char* name : {"AGENDO.FIL", "AGENDO.BAK"}) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(::stat(s.dir.file(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
  }
  EXPECT_EQ(in_words(s.dir.contents()), kAfter);
}

TEST(SafeSave, ADataFileGoneDuringTheRunIsWrittenAndTheBackupLeftAlone) {
  Saving s;
  ASSERT_EQ(::unlink(s.dir.file("AGENDO.FIL").c_str()), 0);
  EXPECT_TRUE(s.store.SAVE_NOTES().saved);
  EXPECT_EQ(in_words(s.dir.contents()), (Files{{"AGENDO.BAK", "older"}, {"AGENDO.FIL", "new"}}));
}

TEST(SafeSave, AKillBetweenAnyTwoStepsLeavesTheOldOrTheNewContentComplete) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "with hard links" : "without hard links");
    int steps = 0;
    {
      Saving s;
      if (!links) s.files.fail_from(FileCall::kLink, 1, EPERM);
      ASSERT_TRUE(s.store.SAVE_NOTES().saved);
      steps = s.files.calls();
    }
    ASSERT_GT(steps, 5);
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE("killed at call " + std::to_string(step));
      Saving s;
      if (!links) s.files.fail_from(FileCall::kLink, 1, EPERM);
      s.files.kill_at(step);
      EXPECT_THROW(s.store.SAVE_NOTES(), Killed);

      NoteStore next_run(platform::system_files(), s.dir.path());
      next_run.LOAD_NOTES(
          kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {});
      Files found = in_words(s.dir.contents());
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

TEST(SafeSave, ALeftOverSaveThatCannotBeClearedStopsAndRefusesTheSave) {
  TempDir dir;
  testing::write_bytes(dir.file("AGENDO.FIL"), kOld);
  testing::write_bytes(dir.file("AGENDO.FIL.tmp-new"), "half a li");
  FailingFiles files;
  files.fail(FileCall::kRemove, 1, EACCES);
  std::vector<std::string> stop_boxes;
  NoteStore store(files, dir.path());
  store.LOAD_NOTES(
      kToday, [](DataFile&, const NOTE_REC&) {},
      [&](std::string_view text) { stop_boxes.emplace_back(text); });
  EXPECT_EQ(stop_boxes, (std::vector<std::string>{"ACCESS DENIED"}));
  EXPECT_EQ(store.NOTE_LIST.LIST_COUNT(), 3000);
  SaveOutcome outcome = store.SAVE_NOTES();
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.message, "NOT SAVED, AGENDO.FIL HAS AN INTERRUPTED SAVE: ACCESS DENIED");
  EXPECT_EQ(in_words(dir.contents()),
            (Files{{"AGENDO.FIL", "old"}, {"AGENDO.FIL.tmp-new", "9 other bytes"}}));
}

}  // namespace
}  // namespace store
