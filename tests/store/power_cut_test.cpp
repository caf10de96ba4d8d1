// A save cut short by a power cut after any file call, with any survivor pattern of what no
// fsync had made durable, and the next start over what survived: AGENDO.FIL holds the old or
// the new notes whole, AGENDO.BAK the file before the save or the one before that, no temporary
// file stays, and a second cut during that start's recovery changes nothing of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/failing_files.hpp"
#include "platform/headless/power_cut_files.hpp"
#include "store/note_store.hpp"
#include "tests/support/note_fixtures.hpp"
#include "tests/support/temp_dir.hpp"
#include "values/dates.hpp"

namespace store {
namespace {

using platform::headless::FailingFiles;
using platform::headless::FileCall;
using platform::headless::PowerCutFiles;
using platform::headless::SurvivingDirectory;
using test_support::TempDir;
using test_support::written_line;

const std::int32_t kToday = values::DATE(12, 23, 1995);
const std::string kAdded = "71219PDEC 25, LUNNavidad";

// Random patterns drawn at each cut of the save, and at each cut of the start after it.
constexpr int kRandomPatterns = 8;
constexpr int kRandomPatternsAgain = 3;

std::string notes(int count) {
  std::string bytes;
  for (int n = 0; n < count; ++n)
    bytes += written_line("71300PMAR  9, SABNota " + std::to_string(n) + std::string(60, '.'));
  return bytes;
}

// The directory before the save: the data file (none: the first start makes it) and the
// backup, which may be a second name of the data file.
struct Fixture {
  const char* id;
  std::optional<std::string> data;
  std::optional<std::string> backup;
  bool backup_is_a_link = false;
};

const Fixture kFixtures[] = {
    {"ThreeNotesAndABackup", notes(3), written_line("69393PDEC 25, MARCopia anterior")},
    {"NotesWithoutABackup", notes(2), std::nullopt},
    {"AnEmptyDataFileAndABackup", "", notes(1)},
    {"NoDataFile", std::nullopt, std::nullopt},
    {"ABackupThatIsASecondNameOfTheDataFile", notes(2), std::nullopt, true},
    // More than one write block of the save, and many blocks of the disk.
    {"ManyNotesAndABackup", notes(3100), notes(5)},
};

// Every file of the directory by name, with its bytes (read in one piece: the matrix reads
// many directories of large files).
std::map<std::string, std::string> contents(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string bytes(entry.file_size(), '\0');
    std::ifstream(entry.path(), std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    files[entry.path().filename().string()] = std::move(bytes);
  }
  return files;
}

class SaveMatrix {
 public:
  SaveMatrix(const Fixture& fixture, std::string new_notes)
      : old_(fixture.data.value_or("")), new_(std::move(new_notes)) {
    old_lines_ = lines(old_);
    new_lines_ = lines(new_);
    if (fixture.backup_is_a_link)
      before_backup_ = old_;
    else
      before_backup_ = fixture.backup;
  }

  // The start over what a cut left; then, once for each directory, the starts after a second
  // cut during that start's recovery.
  void start_over(const SurvivingDirectory& survived, bool cut_again) {
    auto [done, first] = started_.try_emplace(fingerprint(survived), cut_again);
    if (!first && (done->second || !cut_again)) return;
    done->second = cut_again;
    TempDir there;
    platform::headless::write_surviving(survived, there.path());
    PowerCutFiles files(platform::system_files(), there.path());
    const int count = start_in(files, there.path());
    check(contents(there.path()), count);
    if (!cut_again) return;
    for (std::size_t call = 1; call <= files.last_change(); ++call) {
      if (!files.changed_at(call)) continue;  // the same as the cut before it
      SCOPED_TRACE("and cut again after call " + std::to_string(call) + ", " +
                   files.call_text(call) + ", of the start");
      const platform::headless::PowerCut cut = files.cut_after(call);
      for (const auto& pattern : cut.patterns(kRandomPatternsAgain, static_cast<unsigned>(call))) {
        SCOPED_TRACE(pattern.name);
        start_over(cut.survivors(pattern), false);
      }
    }
  }

 private:
  // Loads the notes as a start of the program does; the number of notes loaded.
  static int start_in(platform::FileSystem& files, const std::string& directory) {
    NoteStore store(files, directory);
    std::vector<std::string> stop_boxes;
    store.LOAD_NOTES(
        kToday, [](DataFile&, const NOTE_REC&) {},
        [&](std::string_view text) { stop_boxes.emplace_back(text); });
    EXPECT_EQ(stop_boxes, std::vector<std::string>{});
    EXPECT_EQ(store.save_refusal(), "");
    return store.NOTE_LIST.LIST_COUNT();
  }

  // The notes loaded are those of the data file that the start left.
  void check(const std::map<std::string, std::string>& found, int count) const {
    std::map<std::string, std::string> before{{"AGENDO.FIL", old_}};
    if (before_backup_) before["AGENDO.BAK"] = *before_backup_;
    const std::map<std::string, std::string> after{{"AGENDO.FIL", new_}, {"AGENDO.BAK", old_}};
    if (found == before)
      EXPECT_EQ(count, old_lines_);
    else if (found == after)
      EXPECT_EQ(count, new_lines_);
    else
      ADD_FAILURE() << in_words(found);
  }

  static int lines(const std::string& bytes) {
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
  }

  // What tells one surviving directory from another: each name, its file and a hash of its
  // bytes (the directories of the large notes are many, and differ in one block).
  using Fingerprint = std::map<std::string, std::pair<std::size_t, std::size_t>>;
  // The files are numbered by the first of their names, as each model numbers them its own way.
  static Fingerprint fingerprint(const SurvivingDirectory& survived) {
    Fingerprint print;
    std::map<std::size_t, std::size_t> numbers;
    for (const auto& [name, file] : survived) {
      const auto number = numbers.try_emplace(file.file, numbers.size()).first->second;
      print[name] = {number, std::hash<std::string>{}(file.bytes)};
    }
    return print;
  }

  // The files by name, each told as the old notes, the new ones, the backup before or other.
  std::string in_words(const std::map<std::string, std::string>& files) const {
    std::string words;
    for (const auto& [name, bytes] : files) {
      words += name + ": ";
      if (bytes == new_)
        words += "the new notes";
      else if (bytes == old_)
        words += "the old notes";
      else if (before_backup_ && bytes == *before_backup_)
        words += "the backup before";
      else
        words += std::to_string(bytes.size()) + " other bytes";
      words += "; ";
    }
    return words;
  }

  std::string old_;
  std::string new_;
  int old_lines_ = 0;
  int new_lines_ = 0;
  std::optional<std::string> before_backup_;
  // Each directory started over, and whether its start was cut again.
  std::map<Fingerprint, bool> started_;
};

class PowerCutMatrix : public ::testing::TestWithParam<Fixture> {};

TEST_P(PowerCutMatrix, ASaveCutAtAnyCallLeavesTheOldOrTheNewNotesWholeAfterTheNextStart) {
  const Fixture& fixture = GetParam();
  // One matrix for both ways of saving: the directories that the cuts of both leave alike are
  // started over once.
  std::optional<SaveMatrix> matrix;
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "with hard links" : "without hard links");
    TempDir dir;
    if (fixture.data) test_support::write_bytes(dir.file("AGENDO.FIL"), *fixture.data);
    if (fixture.backup) test_support::write_bytes(dir.file("AGENDO.BAK"), *fixture.backup);
    if (fixture.backup_is_a_link)
      std::filesystem::create_hard_link(dir.file("AGENDO.FIL"), dir.file("AGENDO.BAK"));
    // Where the file system refuses a second name (protected hard links), the save moves the
    // data file aside by a rename.
    FailingFiles refusing;
    if (!links) refusing.fail_from(FileCall::kLink, 1, EPERM);
    PowerCutFiles files(refusing, dir.path());
    NoteStore store(files, dir.path());
    store.LOAD_NOTES(
        kToday, [](DataFile&, const NOTE_REC&) {}, [](std::string_view) {});
    std::copy(kAdded.begin(), kAdded.end(), store.list_buffer.chars.begin());
    ASSERT_EQ(store.NOTE_LIST.LIST_ADD(), "");
    const SaveOutcome outcome = store.SAVE_NOTES();
    ASSERT_TRUE(outcome.saved);
    ASSERT_EQ(outcome.message, "");
    if (!matrix) matrix.emplace(fixture, test_support::read_bytes(dir.file("AGENDO.FIL")));

    for (std::size_t call = 0; call <= files.calls(); ++call) {
      if (call > 0 && !files.changed_at(call)) continue;  // the same as the cut before it
      SCOPED_TRACE("cut after call " + std::to_string(call) +
                   (call == 0 ? std::string() : ", " + files.call_text(call)));
      const platform::headless::PowerCut cut = files.cut_after(call);
      for (const auto& pattern : cut.patterns(kRandomPatterns, static_cast<unsigned>(call))) {
        SCOPED_TRACE(pattern.name);
        matrix->start_over(cut.survivors(pattern), true);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PowerCutMatrix, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& fixture) {
                           return std::string(fixture.param.id);
                         });

}  // namespace
}  // namespace store
