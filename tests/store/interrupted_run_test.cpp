// The notes of a run that was closed from outside (its terminal closed, or told to end): kept in
// AGENDO.SAV through the safe save when the user changed the list, never over the data file or
// the backup; taken at the next start as the list (and saved as the data file by the next save,
// which removes them), left for later, or discarded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "platform/headless/failing_files.hpp"
#include "store/note_store.hpp"
#include "tests/support/note_fixtures.hpp"
#include "tests/support/temp_dir.hpp"
#include "values/dates.hpp"

namespace store {
namespace {

using platform::headless::FailingFiles;
using platform::headless::FileCall;
using test_support::TempDir;
using Files = std::map<std::string, std::string>;

const std::int32_t kToday = values::DATE(12, 23, 1990);

std::string line(std::string_view record) {
  return test_support::written_line(record);
}

// A one-time note of a past day (the load drops it) and a permanent one (the load moves it to
// 25 December 1990, day 69393).
const std::string kData = line("69000SNOV 27, LUNCita") + line("69028PDEC 25, LUNBoda");
const std::string kLoaded = line("69393PDEC 25, MARBoda");

void load(NoteStore& store, Source source = Source::kDataFile) {
  store.LOAD_NOTES(
      kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {}, source);
}

void add(NoteStore& store, std::string_view record) {
  store.list_buffer = NOTE_REC{};
  std::copy(record.begin(), record.end(), store.list_buffer.chars.begin());
  ASSERT_EQ(store.NOTE_LIST.LIST_ADD(), "");
}

TEST(InterruptedRun, OnlyTheUsersChangesAreKeptAndInAFileOfTheirOwn) {
  TempDir dir;
  test_support::write_bytes(dir.file("AGENDO.FIL"), kData);
  ::chmod(dir.file("AGENDO.FIL").c_str(), 0600);
  test_support::write_bytes(dir.file("AGENDO.BAK"), "old\r\n");
  NoteStore store(platform::system_files(), dir.path());
  load(store);
  EXPECT_FALSE(store.interrupted_run());
  // The load's own moves and expiries are no change of the user's: nothing is written.
  EXPECT_FALSE(store.save_interrupted_run().saved);
  EXPECT_EQ(dir.contents(), (Files{{"AGENDO.BAK", "old\r\n"}, {"AGENDO.FIL", kData}}));

  add(store, "69392PDEC 24, LUNNochebuena");
  EXPECT_TRUE(store.save_interrupted_run().saved);
  const std::string kept = line("69392PDEC 24, LUNNochebuena") + kLoaded;
  EXPECT_EQ(dir.contents(),
            (Files{{"AGENDO.BAK", "old\r\n"}, {"AGENDO.FIL", kData}, {"AGENDO.SAV", kept}}));
  ASSERT_TRUE(store.interrupted_run());
  EXPECT_EQ(store.interrupted_run()->size, kept.size());
  // No more open to others than the data file.
  EXPECT_EQ(store.interrupted_run()->mode & 0777, 0600u);

  // Closed again later with more: the newer list replaces the one kept before.
  store.NOTE_LIST.LIST_GET(1);
  store.NOTE_LIST.LIST_DELETE();
  EXPECT_TRUE(store.save_interrupted_run().saved);
  EXPECT_EQ(dir.contents(),
            (Files{{"AGENDO.BAK", "old\r\n"}, {"AGENDO.FIL", kData}, {"AGENDO.SAV", kLoaded}}));
}

TEST(InterruptedRun, TakenTheyAreTheListAndTheNextSaveMakesThemTheDataFile) {
  TempDir dir;
  test_support::write_bytes(dir.file("AGENDO.FIL"), kData);
  const std::string kept = line("69392PDEC 24, LUNNochebuena") + line("69000SNOV 27, LUNCita");
  test_support::write_bytes(dir.file("AGENDO.SAV"), kept);
  NoteStore store(platform::system_files(), dir.path());
  ASSERT_TRUE(store.interrupted_run());
  load(store, Source::kInterruptedRun);
  // As if loaded: the past one-time note goes.
  ASSERT_EQ(store.NOTE_LIST.LIST_COUNT(), 1);
  const NOTE_REC first = store.NOTE_LIST.entry(1);
  EXPECT_EQ(values::CLIP(first.NOTE_TEXT()), "Nochebuena");
  // Nothing of the user's since: a hang-up keeps what is kept already.
  EXPECT_FALSE(store.save_interrupted_run().saved);
  const SaveOutcome outcome = store.SAVE_NOTES();
  EXPECT_TRUE(outcome.saved);
  EXPECT_EQ(outcome.message, "");  // the data file is the one there was at the start
  EXPECT_EQ(dir.contents(),
            (Files{{"AGENDO.BAK", kData}, {"AGENDO.FIL", line("69392PDEC 24, LUNNochebuena")}}));
}

TEST(InterruptedRun, LeftTheyStayThroughASaveAndDiscardedTheyGo) {
  TempDir dir;
  test_support::write_bytes(dir.file("AGENDO.FIL"), kData);
  test_support::write_bytes(dir.file("AGENDO.SAV"), "kept\r\n");
  {
    NoteStore store(platform::system_files(), dir.path());
    load(store);
    EXPECT_TRUE(store.SAVE_NOTES().saved);
    EXPECT_EQ(dir.contents(),
              (Files{{"AGENDO.BAK", kData}, {"AGENDO.FIL", kLoaded}, {"AGENDO.SAV", "kept\r\n"}}));
  }
  NoteStore store(platform::system_files(), dir.path());
  EXPECT_EQ(store.discard_interrupted_run(), "");
  EXPECT_FALSE(store.interrupted_run());
  EXPECT_EQ(dir.contents(), (Files{{"AGENDO.BAK", kData}, {"AGENDO.FIL", kLoaded}}));
}

// A list read in part may not be saved, so neither is it kept: taken at the next start, it
// would let a save lose the rest of the file.
TEST(InterruptedRun, AListReadInPartIsNeverKept) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += line("71300P           Nota " + std::to_string(i) + std::string(60, '.'));
  test_support::write_bytes(dir.file("AGENDO.FIL"), bytes);
  FailingFiles files;
  files.fail(FileCall::kRead, 3, EIO);
  NoteStore store(files, dir.path());
  load(store);
  add(store, "69392PDEC 24, LUNNochebuena");
  EXPECT_FALSE(store.save_interrupted_run().saved);
  EXPECT_EQ(dir.contents(), (Files{{"AGENDO.FIL", bytes}}));
}

// A hang-up save cut short leaves its temporary file, which the next start removes.
TEST(InterruptedRun, AKeepingCutShortIsClearedAtTheNextStart) {
  TempDir dir;
  test_support::write_bytes(dir.file("AGENDO.FIL"), kData);
  test_support::write_bytes(dir.file("AGENDO.SAV.tmp-new"), "half");
  NoteStore store(platform::system_files(), dir.path());
  load(store);
  EXPECT_FALSE(store.interrupted_run());
  EXPECT_EQ(dir.contents(), (Files{{"AGENDO.FIL", kData}}));
}

}  // namespace
}  // namespace store
