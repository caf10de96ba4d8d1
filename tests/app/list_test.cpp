// The list screen in the whole program: moving by one line, deleting the top line, new notes
// and corrections through the form, the calendar and back, the keys that only beep, the help of
// each screen, and the messages of a failed insertion or save.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "forms/keys.hpp"
#include "harness.hpp"
#include "platform/file_system.hpp"
#include "platform/headless/failing_files.hpp"

namespace {

using app_test::AppMachine;
using app_test::HeadlessDisplay;
using app_test::line_day;
using app_test::line_text;
using app_test::note_line;
using app_test::read_bytes;
using app_test::run_program;
using app_test::write_bytes;
namespace key = forms::key;

// "Nota 01" ...: two digits of n.
std::string nota(int n) {
  return std::string("Nota ") + (n < 10 ? "0" : "") + std::to_string(n);
}

// n notes on n days from 1 January 1991 (day 69400) on, all after today; without note
// "left_out" when one is given.
std::string notes_file(int n, int left_out = 0) {
  std::string file;
  // Counting starts at 1, so the default left_out of 0 matches no note. Note 1 falls on day 69400,
  // and notes_file(5, 5) holds notes 1 to 4.
  for (int i = 1; i <= n; ++i)
    if (i != left_out)
      file += note_line(std::to_string(69399 + i), "P", "DIA " + std::to_string(i), nota(i));
  return file;
}

// The twelve lines of the list area: the notes shown, "" for a blank line.
std::vector<std::string> lines(const HeadlessDisplay& screen) {
  std::vector<std::string> shown;
  for (int k = 1; k <= 12; ++k)
    shown.push_back(line_text(screen, k));
  return shown;
}

// The lines that show notes first to last, then blank lines.
std::vector<std::string> showing(int first, int last) {
  std::vector<std::string> shown;
  // Stops at twelve lines however many notes follow: showing(2, 20) ends with Nota 13.
  for (int n = first; n <= last && shown.size() < 12; ++n)
    shown.push_back(nota(n));
  // Pads with empty strings, which is what line_text gives for a blank line; showing(1, 0) is
  // therefore an empty list area.
  shown.resize(12);
  return shown;
}

class ListTest : public app_test::InTempDirectory {
 protected:
  void SetUp() override {
    // The base goes first, so that the files a test writes land in its own directory.
    InTempDirectory::SetUp();
    m.date.set(1990, 12, 25);
  }
  // Checkpoints count from 0 in the order the script set them; vector's at() throws when the run
  // did not reach that one.
  const HeadlessDisplay& at(std::size_t checkpoint) {
    return m.keyboard.checkpoints().at(checkpoint);
  }

  // GoogleTest builds a new fixture for each test, so the script and the tones start empty. Tests
  // that loop over cases build a machine for each case instead.
  AppMachine m;
};

// The top line is the current one: Down brings the next note to the top until the last note stands
// there alone, and a move past either end sounds one tone and leaves the list where it was.
TEST_F(ListTest, MovesByOneLineAndBeepsAtTheEnds) {
  struct Case {
    const char* what;
    int notes;
    std::vector<forms::KeyCode> keys;
    int top;  // the note on the top line afterwards, 0 for none
    std::size_t beeps;
  };
  const Case cases[] = {
      {"three notes, Down", 3, {key::kDown}, 2, 0},
      {"three notes, Down twice", 3, {key::kDown, key::kDown}, 3, 0},
      {"the third Down beeps", 3, {key::kDown, key::kDown, key::kDown}, 3, 1},
      {"Up on the first beeps", 3, {key::kUp}, 1, 1},
      {"Down and Up", 20, {key::kDown, key::kDown, key::kUp}, 2, 0},
      {"the thirteenth comes in", 20, {key::kDown}, 2, 0},
      {"empty list", 0, {key::kUp, key::kDown, key::kEnter, key::kDel}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine per case keeps keys and tones apart; the directory is shared, so each case
    // writes the data file again.
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    write_bytes("AGENDO.FIL", notes_file(c.notes));
    for (forms::KeyCode code : c.keys)
      machine.keyboard.press(code);
    // The copy is taken when the program waits for the next key, so all the keys before it have
    // been handled, and a key must follow to end the run.
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kShiftEsc);
    EXPECT_EQ(run_program(machine), 0);
    // For top 0 the range 1 to 0 gives twelve blank lines. With 20 notes and top 2, notes 2 to 13
    // are expected.
    EXPECT_EQ(lines(machine.keyboard.last()), c.top == 0 ? showing(1, 0) : showing(c.top, c.notes));
    EXPECT_EQ(machine.tones().size(), c.beeps);
  }
}

// Deleting acts on the top line, and the next note takes its place; when the last note goes, the
// one before it becomes the top line. The saved file shows that no other note was lost.
TEST_F(ListTest, DeleteTakesTheTopLineAway) {
  struct Case {
    const char* what;
    int notes;
    int downs;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      // The lines below move up and the thirteenth from the deleted one comes into view.
      {"in the middle of a long list", 20, 3, showing(5, 16)},
      {"the last note", 5, 4, showing(4, 4)},
      {"the only note", 1, 0, showing(1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    write_bytes("AGENDO.FIL", notes_file(c.notes));
    // After this many Downs the top line is note downs + 1: three Downs bring up Nota 04, so its
    // deletion leaves Nota 05 to Nota 16 in view.
    machine.keyboard.press(key::kDown, c.downs);
    machine.keyboard.press(key::kDel);
    machine.keyboard.checkpoint();
    // Ctrl-Enter on the list saves and ends the program, where Shift-Esc would end it with the
    // file as it was.
    machine.keyboard.press(key::kCtrlEnter);
    EXPECT_EQ(run_program(machine), 0);
    EXPECT_EQ(lines(machine.keyboard.last()), c.after);
    if (c.notes == 1) {
      // The date text is not trimmed, so a blank line gives eleven blanks here and not an empty
      // string.
      EXPECT_EQ(line_day(machine.keyboard.last(), 1), std::string(11, ' '));
    }
    EXPECT_TRUE(machine.tones().empty());
    // The note left out is the deleted one: for 20 notes and three Downs, notes_file(20, 4).
    EXPECT_EQ(read_bytes("AGENDO.FIL"), notes_file(c.notes, c.downs + 1));
  }
}

// The form is filled in to its prompt and then left with Ctrl-Esc. The list must look the same in
// text and colours, and a save afterwards must write the same bytes.
TEST_F(ListTest, NewNoteAbandonedChangesNothing) {
  write_bytes("AGENDO.FIL", notes_file(3));
  m.keyboard.checkpoint();
  m.keyboard.press(key::kIns);
  m.keyboard.type("0315");
  // Two Enters pass the date and the kind, x is the note, two more pass the note and the comment,
  // and Ctrl-Esc abandons on the prompt, the one place where it does so.
  m.keyboard.press({key::kEnter, key::kEnter, 'x', key::kEnter, key::kEnter, key::kCtrlEsc});
  m.keyboard.checkpoint();
  m.keyboard.press(key::kCtrlEnter);
  EXPECT_EQ(run_program(m), 0);
  EXPECT_EQ(at(1).text(), at(0).text());
  EXPECT_EQ(at(1).attributes(), at(0).attributes());
  EXPECT_EQ(read_bytes("AGENDO.FIL"), notes_file(3));
}

// A new note goes behind the notes of its own date, and the list then moves so that it is the top
// line. Nota 01 and Nota 02 are above it and out of view, which leaves Nueva and Nota 03.
TEST_F(ListTest, NewNoteStandsOnTheTopLineAtItsPlace) {
  write_bytes("AGENDO.FIL", notes_file(3));
  m.keyboard.press(key::kIns);
  m.keyboard.type("0102");  // 2 January 1991, behind Nota 02 of the same day
  m.keyboard.press(key::kEnter, 2);
  m.keyboard.type("Nueva");
  // This Ctrl-Enter completes the form and does not save the list; the program still runs until
  // Shift-Esc.
  m.keyboard.press({key::kEnter, key::kEnter, key::kCtrlEnter});
  m.keyboard.checkpoint();
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);
  std::vector<std::string> want = {"Nueva", nota(3)};
  want.resize(12);
  EXPECT_EQ(lines(m.keyboard.last()), want);
  EXPECT_EQ(line_day(m.keyboard.last(), 1), "JAN  2, MIE");
}

// A note under correction is out of the list while its form is open and is inserted again by date
// when the form closes, even if abandoned. It therefore changes places with other notes of the
// same date.
TEST_F(ListTest, CorrectionGoesBackAtThePlaceOfItsDate) {
  // Three notes: two of 1 January, one of 2 January.
  const std::string a = note_line("69400", "P", "JAN  1, MAR", "A");
  const std::string b = note_line("69400", "P", "JAN  1, MAR", "B");
  const std::string c = note_line("69401", "P", "JAN  2, MIE", "C");
  struct Case {
    const char* what;
    std::vector<forms::KeyCode> form_keys;
    std::vector<std::string> shown;
    std::string saved;
  };
  const Case cases[] = {
      // Abandoned: A goes back behind B, the other note of its date, and stands on the top line.
      {"abandoned",
       {key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kCtrlEsc},
       {"A", "C"},
       b + a + c},
      // A later date moves it behind C.
      {"a later date",
       {'0', '1', '0', '3', key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kCtrlEnter},
       {"A"},
       b + c + note_line("69402", "P", "JAN  3, JUE", "A")},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    write_bytes("AGENDO.FIL", a + b + c);
    // Enter on the list opens the top line, here A, for correction.
    machine.keyboard.press(key::kEnter);
    for (forms::KeyCode code : cs.form_keys)
      machine.keyboard.press(code);
    machine.keyboard.checkpoint();
    // Saves in both cases, because the lines above the top one are out of view and only the file
    // shows the full order, B first.
    machine.keyboard.press(key::kCtrlEnter);
    EXPECT_EQ(run_program(machine), 0);
    std::vector<std::string> want = cs.shown;
    want.resize(12);
    EXPECT_EQ(lines(machine.keyboard.last()), want);
    EXPECT_EQ(read_bytes("AGENDO.FIL"), cs.saved);
  }
}

TEST_F(ListTest, EscBeepsAndTheCalendarLeavesTheScreenAsItWas) {
  write_bytes("AGENDO.FIL", notes_file(14));
  // Moves off the first note, so that a calendar which returned to the start of the list would be
  // noticed.
  m.keyboard.press(key::kDown);
  m.keyboard.checkpoint();
  m.keyboard.press({key::kEsc, 'x'});
  m.keyboard.checkpoint();
  m.keyboard.press(key::kF10);
  m.keyboard.checkpoint();
  // PgDn makes the calendar change what it shows before it is left, so the list has to come back
  // after more than a plain open and close.
  m.keyboard.press({key::kPgDn, key::kEsc});
  m.keyboard.checkpoint();
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);
  // The count covers the whole run, so F10, PgDn and the Esc that leaves the calendar must be
  // silent too.
  EXPECT_EQ(m.tones().size(), 2u) << "Esc and x beep";
  // Checkpoint 1 follows the two beeps and 3 follows the calendar; both must equal 0, taken before
  // them.
  for (std::size_t i : {1u, 3u}) {
    EXPECT_EQ(at(i).text(), at(0).text()) << "checkpoint " << i;
    EXPECT_EQ(at(i).attributes(), at(0).attributes()) << "checkpoint " << i;
  }
  EXPECT_NE(at(2).text(), at(0).text()) << "the calendar was not shown";
}

TEST_F(ListTest, F1ShowsTheHelpTopicOfTheScreenInForce) {
  write_bytes("AGENDOR.HLP",
              "AGENDOR9 HELP FILE\r\n@AGEN_HLP Ayuda de la lista\r\nLista\r\n"
              "@NOTE_HLP Ayuda de la nota\r\nNota\r\n");
  struct Case {
    const char* what;
    std::vector<forms::KeyCode> to_screen;
    std::vector<forms::KeyCode> to_list;  // after the help has been left with Esc
    const char* shown;
  };
  // The note form cannot be left by Esc, which completes a field there. Its way back gives a valid
  // date, passes the four fields and abandons with Ctrl-Esc on the prompt.
  const Case cases[] = {
      {"the list", {}, {}, "Ayuda de la lista"},
      {"the note form",
       {key::kIns},
       {'1', '2', '2', '5', key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kCtrlEsc},
       "Ayuda de la nota"},
      {"the calendar names no topic", {key::kF10}, {key::kEsc}, "No help for this topic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No data file is written in this test, so the cases run on an empty list.
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    for (forms::KeyCode code : c.to_screen)
      machine.keyboard.press(code);
    machine.keyboard.press(key::kF1);
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kEsc);
    for (forms::KeyCode code : c.to_list)
      machine.keyboard.press(code);
    machine.keyboard.press(key::kShiftEsc);
    EXPECT_EQ(run_program(machine), 0);
    EXPECT_NE(machine.keyboard.last().text().find(c.shown), std::string::npos)
        << app_test::describe(machine.keyboard.last());
  }
}

// With 65535 notes in the list one more is refused: completing the form brings up the message, and
// after it the list is still there and usable.
TEST_F(ListTest, FullListShowsWhyANewNoteCannotGoIn) {
  std::string file;
  for (int i = 0; i < 65535; ++i)
    file += note_line("69400", "P", "JAN  1, MAR", "Nota");
  write_bytes("AGENDO.FIL", file);
  m.keyboard.press(key::kIns);
  m.keyboard.type("0315");
  // The four Enters pass the date, the kind, the empty note and the empty comment; the insertion
  // is tried only at the Ctrl-Enter that follows.
  m.keyboard.press(key::kEnter, 4);
  m.keyboard.press(key::kCtrlEnter);
  m.keyboard.checkpoint();
  m.keyboard.press(key::kEnter);  // leaves the message
  m.keyboard.checkpoint();
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);
  EXPECT_NE(m.keyboard.checkpoints()[0].text().find("INSUFFICIENT MEMORY"), std::string::npos)
      << app_test::describe(m.keyboard.checkpoints()[0]);
  EXPECT_EQ(line_text(m.keyboard.last(), 1), "Nota");
  EXPECT_EQ(m.keyboard.last().text().find("INSUFFICIENT MEMORY"), std::string::npos);
}

// A save that fails must not end the program: it shows the system's error text and returns to the
// list with the user's changes, while the data file keeps its old bytes.
TEST_F(ListTest, FailedSaveIsShownAndTheListStays) {
  write_bytes("AGENDO.FIL", notes_file(2));
  platform::headless::FailingFiles files;
  AppMachine machine(files);
  machine.date.set(1990, 12, 25);
  // The deletion makes the list differ from the file, so the checks at the end can tell the two
  // apart.
  machine.keyboard.press(key::kDel);
  machine.keyboard.press(key::kCtrlEnter);
  machine.keyboard.checkpoint();
  machine.keyboard.press(key::kEnter);  // leaves the message
  machine.keyboard.checkpoint();
  machine.keyboard.press(key::kShiftEsc);
  // Set after the script is ready and before the run, so the save meets a full disk.
  files.fail_from(platform::headless::FileCall::kWrite, 1, ENOSPC);
  EXPECT_EQ(run_program(machine), 0);
  // An assertion that stops the test, since the lines below index the checkpoints.
  ASSERT_EQ(machine.keyboard.checkpoints().size(), 2u);
  EXPECT_NE(machine.keyboard.checkpoints()[0].text().find(platform::error_text(ENOSPC)),
            std::string::npos)
      << app_test::describe(machine.keyboard.checkpoints()[0]);
  // Nota 02 on top shows that the deletion outlived the failed save; the file still holds both
  // notes.
  EXPECT_EQ(line_text(machine.keyboard.last(), 1), nota(2));
  EXPECT_EQ(read_bytes("AGENDO.FIL"), notes_file(2));
}

}  // namespace
