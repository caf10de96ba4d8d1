// LOAD_NOTES and SAVE_NOTES on byte-exact fixture files: the order, the roll-forward, the
// expiry, the kept and dropped odd lines; the daily check of today's notes and its re-read;
// the stop box for a note too many, a file that cannot be opened and a read error.
#include "store/note_store.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/failing_files.hpp"
#include "tests/support/note_fixtures.hpp"
#include "tests/support/temp_dir.hpp"
#include "values/dates.hpp"

namespace store {
namespace {

using platform::headless::FailingFiles;
using platform::headless::FileCall;
using test_support::TempDir;
using test_support::texts;
using test_support::written_line;

const std::string kFixtures = std::string(AGENDOR9_TEST_DATA) + "/store/";

// Records every stop box and every note the daily check is given.
struct Calls {
  std::vector<std::string> stop_boxes;
  std::vector<std::string> checked;  // NOTE_TEXT of each, cut

  StopBox stop_box() {
    return [this](std::string_view text) { stop_boxes.emplace_back(text); };
  }
  TodayCheck today_check() {
    return [this](DataFile&, const NOTE_REC& entry) {
      checked.push_back(values::CLIP(entry.NOTE_TEXT()));
    };
  }
};

TEST(NoteStore, FixtureFilesLoadAndSaveByteForByte) {
  const struct {
    const char* name;
    int year, month, day;
  } cases[] = {
      {"out_of_order", 1995, 12, 23},      {"past_one_time", 1995, 12, 23},
      {"years_back", 1995, 12, 23},        {"leap_day", 1993, 1, 1},
      {"leap_day_later", 1995, 3, 2},      {"today", 1995, 12, 23},
      {"invalid_and_blank", 1995, 12, 23}, {"empty_list", 1995, 12, 23},
      {"missing", 1995, 12, 23},           {"hand_edited_dates", 1995, 12, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string fixture = kFixtures + c.name;
    dir.copy_from(fixture + "/before");
    Calls calls;
    NoteStore store(platform::system_files(), dir.path());
    store.LOAD_NOTES(values::DATE(c.month, c.day, c.year), calls.today_check(), calls.stop_box());
    EXPECT_TRUE(calls.stop_boxes.empty());
    // Leaving without saving: the files are as they were (a missing file is made, empty).
    std::map<std::string, std::string> before = test_support::contents_of(fixture + "/before");
    before.try_emplace("AGENDO.FIL", "");
    EXPECT_EQ(dir.contents(), before);

    SaveOutcome outcome = store.SAVE_NOTES();
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(dir.contents(), test_support::contents_of(fixture + "/after"));
  }
}

TEST(NoteStore, TodaysNotesReachTheCheckOnceEachInFileOrderAndMayBeReadAgain) {
  TempDir dir;
  const std::int32_t today = values::DATE(12, 23, 1995);
  const std::string today_date = std::to_string(today);
  const std::vector<std::string> lines = {
      written_line(today_date + "P           Cumplea\xA4os de Ana"),
      written_line("71300P           Despues"),
      written_line(today_date + "S           Cita"),
      written_line(std::to_string(values::DATE(12, 23, 1985)) + "P           Diez a\xA4os"),
      written_line(today_date + "P           CUMPLE Luis"),
  };
  std::string bytes;
  std::vector<std::int64_t> starts;
  for (const std::string& text : lines) {
    starts.push_back(static_cast<std::int64_t>(bytes.size()) + 1);
    bytes += text;
  }
  test_support::write_bytes(dir.file("AGENDO.FIL"), bytes);
  Calls calls;
  std::vector<std::int64_t> positions;
  NoteStore store(platform::system_files(), dir.path());
  // The greeting program's road: take the position, let the buffer change, read the line again.
  TodayCheck greet = [&](DataFile& file, const NOTE_REC& entry) {
    calls.checked.push_back(values::CLIP(entry.NOTE_TEXT()));
    std::int64_t saved = file.current_line_position();
    positions.push_back(saved);
    store.file_buffer = NOTE_REC{};
    ASSERT_TRUE(file.is_open());
    ASSERT_EQ(file.position(saved), "");
    ASSERT_EQ(file.read_next(), "");
  };
  store.LOAD_NOTES(today, greet, calls.stop_box());
  EXPECT_EQ(calls.checked,
            (std::vector<std::string>{"Cumplea\xA4os de Ana", "Cita", "CUMPLE Luis"}));
  EXPECT_EQ(positions, (std::vector<std::int64_t>{starts[0], starts[2], starts[4]}));
  // The note moved forward onto today is not announced: the check came before, on its old date.
  EXPECT_EQ(texts(store.NOTE_LIST),
            (std::vector<std::string>{"Cumplea\xA4os de Ana", "Cita", "Diez a\xA4os", "CUMPLE Luis",
                                      "Despues"}));
  EXPECT_TRUE(calls.stop_boxes.empty());
  EXPECT_FALSE(store.NOTE_FILE.is_open());
}

TEST(NoteStore, NotesOfEveryLengthLoadedScatteredSaveAsTheirLinesInDateOrder) {
  // Texts of every length up to the record's full width, on two dates in a shuffled file: the
  // list keeps them in file order over several of its blocks, and the save copies each at one
  // fixed width into several write blocks, cutting it back to its own characters.
  std::mt19937 random(1995);
  std::vector<std::string> lines;
  for (int i = 0; i < 6000; ++i) {
    std::string text = std::to_string(i) + "-" + std::string(random() % 72, 'x');
    if (random() % 3 == 0) text += " y";
    lines.push_back(written_line((i % 2 ? "71301PMAR 10, DOM" : "71300PMAR  9, SAB") + text));
  }
  std::shuffle(lines.begin(), lines.end(), random);
  std::string file_bytes;
  for (const std::string& l : lines)
    file_bytes += l;
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return a.compare(0, 5, b, 0, 5) < 0;
  });
  std::string sorted_bytes;
  for (const std::string& l : lines)
    sorted_bytes += l;

  TempDir dir;
  test_support::write_bytes(dir.file("AGENDO.FIL"), file_bytes);
  Calls calls;
  NoteStore store(platform::system_files(), dir.path());
  store.LOAD_NOTES(values::DATE(12, 23, 1995), calls.today_check(), calls.stop_box());
  ASSERT_EQ(store.NOTE_LIST.LIST_COUNT(), 6000);
  ASSERT_TRUE(store.SAVE_NOTES().saved);
  EXPECT_EQ(dir.contents().at("AGENDO.FIL"), sorted_bytes);
}

TEST(NoteStore, AFullListSaysSoOnceAndLoadingEndsThere) {
  // Far more lines than the list holds, a note of today among those that do not fit.
  TempDir dir;
  const std::int32_t today = values::DATE(12, 23, 1995);
  std::string bytes;
  for (int i = 0; i < NoteList::kMaxEntries + 1; ++i)
    bytes += written_line("71300P           Nota " + std::to_string(i));
  bytes += written_line(std::to_string(today) + "P           Hoy");
  for (int i = 0; i < 100000; ++i)
    bytes += written_line("71301P           Otra " + std::to_string(i));
  test_support::write_bytes(dir.file("AGENDO.FIL"), bytes);
  Calls calls;
  NoteStore store(platform::system_files(), dir.path());
  store.LOAD_NOTES(today, calls.today_check(), calls.stop_box());
  EXPECT_EQ(calls.stop_boxes, (std::vector<std::string>{"INSUFFICIENT MEMORY"}));
  EXPECT_TRUE(calls.checked.empty());
  EXPECT_EQ(store.NOTE_LIST.LIST_COUNT(), 65535);
  const NOTE_REC last = store.NOTE_LIST.entry(65535);
  EXPECT_EQ(values::CLIP(last.NOTE_TEXT()), "Nota 65534");
  // The note that did not fit was offered through the list buffer.
  EXPECT_EQ(values::CLIP(std::as_const(store.list_buffer).NOTE_TEXT()), "Nota 65535");
  EXPECT_EQ(store.save_refusal(), "");
}

// Each note goes to the list through the list buffer: after loading it holds the last one kept
// (a dropped note behind it does not count), or stays blank when none was.
TEST(NoteStore, TheListBufferHoldsTheLastNoteKept) {
  const struct {
    const char* fixture;
    std::string_view list_buffer;
  } cases[] = {{"past_one_time", "71286PMAR  1, VIEFuturo"}, {"empty_list", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    TempDir dir;
    dir.copy_from(kFixtures + c.fixture + "/before");
    Calls calls;
    NoteStore store(platform::system_files(), dir.path());
    store.LOAD_NOTES(values::DATE(12, 23, 1995), calls.today_check(), calls.stop_box());
    EXPECT_EQ(values::CLIP(std::as_const(store.list_buffer).all()), c.list_buffer);
  }
}

TEST(NoteStore, AnEndlessLineOfNulBytesLoadsAsOneNote) {
  // 4 GiB without a line end, made sparse so that the test costs no disk.
  TempDir dir;
  const std::string data = dir.file("AGENDO.FIL");
  test_support::write_bytes(data, written_line("71300P           Antes"));
  ASSERT_EQ(::truncate(data.c_str(), std::int64_t{4} << 30), 0);
  Calls calls;
  NoteStore store(platform::system_files(), dir.path());
  store.LOAD_NOTES(values::DATE(12, 23, 1995), calls.today_check(), calls.stop_box());
  EXPECT_TRUE(calls.stop_boxes.empty());
  ASSERT_EQ(store.NOTE_LIST.LIST_COUNT(), 2);
  const NOTE_REC first = store.NOTE_LIST.entry(1), second = store.NOTE_LIST.entry(2);
  EXPECT_EQ(values::CLIP(second.NOTE_TEXT()), "Antes");
  EXPECT_EQ(first.all(), std::string(kRecordWidth, '\0'));
}

TEST(NoteStore, AFileThatExistsButCannotBeOpenedIsNeverEmptiedNorSaved) {
  TempDir dir;
  const std::string notes = written_line("71300P           Nota");
  test_support::write_bytes(dir.file("AGENDO.FIL"), notes);
  test_support::write_bytes(dir.file("AGENDO.BAK"), "backup\r\n");
  FailingFiles files;
  files.fail_from(FileCall::kOpen, 1, EACCES);
  Calls calls;
  NoteStore store(files, dir.path());
  store.LOAD_NOTES(values::DATE(12, 23, 1995), calls.today_check(), calls.stop_box());
  EXPECT_EQ(calls.stop_boxes, (std::vector<std::string>{"ACCESS DENIED"}));
  EXPECT_EQ(store.NOTE_LIST.LIST_COUNT(), 0);

  files.reset();
  SaveOutcome outcome = store.SAVE_NOTES();
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.message, "NOT SAVED, AGENDO.FIL COULD NOT BE READ: ACCESS DENIED");
  EXPECT_EQ(files.calls(), 0);
  EXPECT_EQ(dir.contents(), (std::map<std::string, std::string>{{"AGENDO.BAK", "backup\r\n"},
                                                                {"AGENDO.FIL", notes}}));
}

TEST(NoteStore, AReadErrorEndsLoadingWithTheNotesSoFarAndRefusesTheSave) {
  TempDir dir;
  // Four read-ahead blocks of notes, so that the reading has to come back to the system; the
  // first block is read twice (at the open, and again when loading starts).
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += written_line("71300P           Nota " + std::to_string(i) + std::string(60, '.'));
  test_support::write_bytes(dir.file("AGENDO.FIL"), bytes);
  FailingFiles files;
  files.fail(FileCall::kRead, 3, EIO);
  Calls calls;
  NoteStore store(files, dir.path());
  store.LOAD_NOTES(values::DATE(12, 23, 1995), calls.today_check(), calls.stop_box());
  EXPECT_EQ(calls.stop_boxes, (std::vector<std::string>{"DISK READ/WRITE ERROR"}));
  EXPECT_GT(store.NOTE_LIST.LIST_COUNT(), 0);
  EXPECT_LT(store.NOTE_LIST.LIST_COUNT(), 3000);
  EXPECT_FALSE(store.NOTE_FILE.is_open());
  SaveOutcome outcome = store.SAVE_NOTES();
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.message, "NOT SAVED, AGENDO.FIL READ IN PART: DISK READ/WRITE ERROR");
  EXPECT_EQ(dir.contents(), (std::map<std::string, std::string>{{"AGENDO.FIL", bytes}}));
}

TEST(NoteStore, AFileThatOpensOnlyForReadingLoadsAndSaves) {
  TempDir dir;
  const std::string notes = written_line("71300P           Nota");
  test_support::write_bytes(dir.file("AGENDO.FIL"), notes);
  FailingFiles files;
  files.fail(FileCall::kOpen, 1, EACCES);
  Calls calls;
  NoteStore store(files, dir.path());
  store.LOAD_NOTES(values::DATE(12, 23, 1995), calls.today_check(), calls.stop_box());
  EXPECT_TRUE(calls.stop_boxes.empty());
  EXPECT_EQ(texts(store.NOTE_LIST), (std::vector<std::string>{"Nota"}));
  EXPECT_TRUE(store.SAVE_NOTES().saved);
  EXPECT_EQ(dir.contents(),
            (std::map<std::string, std::string>{{"AGENDO.BAK", notes}, {"AGENDO.FIL", notes}}));
}

TEST(NoteStore, AFileThatCannotBeMadeLeavesTheListEmptyWithoutAStopBox) {
  TempDir dir;
  FailingFiles files;
  files.fail_from(FileCall::kOpen, 1, EACCES);
  Calls calls;
  NoteStore store(files, dir.path());
  store.LOAD_NOTES(values::DATE(12, 23, 1995), calls.today_check(), calls.stop_box());
  EXPECT_TRUE(calls.stop_boxes.empty());
  EXPECT_EQ(store.NOTE_LIST.LIST_COUNT(), 0);
  EXPECT_EQ(store.save_refusal(), "");
  EXPECT_TRUE(dir.contents().empty());
}

}  // namespace
}  // namespace store
