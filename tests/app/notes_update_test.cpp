// The update of the notes without the screens: loaded as the screens' start loads them, changed
// through the list's insertion and deletion, saved with the backup; each load that the screens
// would stop at refuses it; a preview reads only.
#include "app/notes_update.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"
#include "platform/headless/failing_files.hpp"
#include "values/dates.hpp"

namespace app_test {
namespace {

using app::NotesUpdate;
using app::UpdateUse;

// Sunday 15 March 2026.
const std::int32_t kToday = values::DATE(3, 15, 2026);

// The copy has no bound, so the line must not be longer than the record's chars. Whatever follows
// the line keeps the value that a new NOTE_REC starts with. The line is laid out as in the data
// file: "82542" is the day number, "S" the kind, "DEC 25, VIE" the date text, and the note's own
// text follows.
store::NOTE_REC record_of(std::string_view line) {
  store::NOTE_REC note;
  std::copy(line.begin(), line.end(), note.chars.begin());
  return note;
}

class NotesUpdateTest : public InTempDirectory {};

TEST_F(NotesUpdateTest, LoadsAsTheScreensChangesThroughTheListAndSavesWithTheBackup) {
  // The lines are out of date order on purpose. After loading, the list runs 82300 Borrar, 82542
  // Navidad, 82617 Cumple de Ana, so the positions used below are those of the sorted list, not of
  // the file.
  const std::string before = note_line("82542", "P", "DEC 25, VIE", "Navidad") +
                             note_line("82250", "S", "MAR  8, DOM", "Pasada") +
                             note_line("82252", "P", "MAR 10, MAR", "Cumple de Ana") +
                             note_line("82300", "S", "APR 27, LUN", "Borrar");
  write_bytes("AGENDO.FIL", before);
  NotesUpdate update(platform::system_files(), kToday, UpdateUse::kChange);
  ASSERT_EQ(update.trouble(), "");
  // The past one-time note is dropped, the birthday moved to next year's 10 March.
  ASSERT_EQ(update.count(), 3);
  // 10 March 2026 is day 82252, five days before today, so the permanent note goes on by 365 days
  // to 82617. Its date text is made anew too: the weekday changes from MAR to MIE.
  EXPECT_EQ(update.note(3).NOTE_DATE(), "82617");
  EXPECT_EQ(update.note(3).NOTE_DAY(), "MAR 10, MIE");
  // Behind the note of the same date.
  EXPECT_EQ(update.add(record_of("82542SDEC 25, VIECena")), 3);
  // Positions count from 1 and close up after a removal. The addition made four notes; taking out
  // Borrar leaves three, so position 4 is then past the end and its removal is refused.
  EXPECT_TRUE(update.remove(1));
  EXPECT_FALSE(update.remove(4));
  const store::SaveOutcome saved = update.save();
  EXPECT_TRUE(saved.saved);
  EXPECT_EQ(saved.message, "");
  EXPECT_EQ(read_bytes("AGENDO.FIL"), note_line("82542", "P", "DEC 25, VIE", "Navidad") +
                                          note_line("82542", "S", "DEC 25, VIE", "Cena") +
                                          note_line("82617", "P", "MAR 10, MIE", "Cumple de Ana"));
  // The backup holds the file's former bytes, with the old order and the past note that loading
  // dropped.
  EXPECT_EQ(read_bytes("AGENDO.BAK"), before);
}

// A missing AGENDO.FIL counts as an empty list and is no trouble, so the first note can be added
// and saved.
TEST_F(NotesUpdateTest, MakesAMissingDataFileAsTheScreensDo) {
  NotesUpdate update(platform::system_files(), kToday, UpdateUse::kChange);
  ASSERT_EQ(update.trouble(), "");
  EXPECT_EQ(update.count(), 0);
  update.add(record_of("82542SDEC 25, VIECena"));
  EXPECT_TRUE(update.save().saved);
  EXPECT_EQ(read_bytes("AGENDO.FIL"), note_line("82542", "S", "DEC 25, VIE", "Cena"));
}

TEST_F(NotesUpdateTest, RefusesEveryFileThatTheScreensWouldNotSave) {
  struct Case {
    std::string_view name;
    // A plain function pointer, so the cases' lambdas can capture nothing; the file system to be
    // made to fail comes in as the argument.
    void (*arrange)(platform::headless::FailingFiles&);
    std::string_view trouble;
  };
  const Case cases[] = {
      {"not a regular file",
       [](platform::headless::FailingFiles&) { std::filesystem::create_directory("AGENDO.FIL"); },
       "agendor9: the notes in AGENDO.FIL cannot be changed: FILE IS A DIRECTORY\n"},
      {"read in part",
       [](platform::headless::FailingFiles& files) {
         // Blocks enough that the reading comes back to the system after the first.
         std::string lines;
         for (int n = 0; n < 3000; ++n)
           lines += note_line("82542", "P", "DEC 25, VIE", "Nota " + std::to_string(n));
         write_bytes("AGENDO.FIL", lines);
         files.fail(platform::FileCall::kRead, 3, EIO);
       },
       "agendor9: the notes in AGENDO.FIL cannot be changed: DISK READ/WRITE ERROR\n"},
      {"more notes than the list holds",
       [](platform::headless::FailingFiles&) {
         std::string lines;
         // The bound is inclusive to write one note too many: with a limit of 65535, n runs from 0
         // to 65535 and gives 65536 lines.
         for (int n = 0; n <= store::NoteList::kMaxEntries; ++n)
           lines += note_line("82542", "P", "DEC 25, VIE", "Navidad");
         write_bytes("AGENDO.FIL", lines);
       },
       "agendor9: the notes in AGENDO.FIL cannot be changed: the file holds more notes than the "
       "list's 65535\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("AGENDO.FIL");
    // New for each case, so that a failure set up by one does not carry into the next.
    platform::headless::FailingFiles files;
    c.arrange(files);
    // A directory has no bytes to compare, so that case keeps an empty string and skips the
    // comparison at the end.
    const std::string before = exists("AGENDO.FIL") && !std::filesystem::is_directory("AGENDO.FIL")
                                   ? read_bytes("AGENDO.FIL")
                                   : "";
    NotesUpdate update(files, kToday, UpdateUse::kChange);
    EXPECT_EQ(update.trouble(), c.trouble);
    // An addition after a refused load must not make the list fit to be saved: the save below
    // still fails, with the same words as the load.
    update.add(record_of("82542SDEC 25, VIECena"));
    const store::SaveOutcome saved = update.save();
    EXPECT_FALSE(saved.saved);
    EXPECT_EQ(saved.message, c.trouble);
    EXPECT_FALSE(exists("AGENDO.BAK"));
    if (!std::filesystem::is_directory("AGENDO.FIL")) {
      EXPECT_EQ(read_bytes("AGENDO.FIL"), before);
    }
  }
}

TEST_F(NotesUpdateTest, APreviewReadsTheNotesAndWritesNothing) {
  {
    // The inner block ends this update before the directory is looked at, so the check also covers
    // whatever its destruction does.
    NotesUpdate update(platform::system_files(), kToday, UpdateUse::kPreview);
    EXPECT_EQ(update.trouble(), "");
    update.add(record_of("82542SDEC 25, VIECena"));
    EXPECT_FALSE(update.save().saved);
  }
  EXPECT_TRUE(std::filesystem::is_empty("."));
  // A one-time note of a past day: loading drops it from the list, giving a count of 0, while the
  // file must keep it.
  const std::string before = note_line("82250", "S", "MAR  8, DOM", "Pasada");
  write_bytes("AGENDO.FIL", before);
  NotesUpdate update(platform::system_files(), kToday, UpdateUse::kPreview);
  EXPECT_EQ(update.count(), 0);
  EXPECT_FALSE(update.save().saved);
  EXPECT_EQ(read_bytes("AGENDO.FIL"), before);
  EXPECT_FALSE(exists("AGENDO.BAK"));
}

}  // namespace
}  // namespace app_test
