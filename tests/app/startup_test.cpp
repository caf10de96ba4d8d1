// The whole program from its start: the first screen, the daily alert and the greeting program,
// the typical road of adding a note and saving it, and the three ways to end.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "forms/keys.hpp"
#include "harness.hpp"
#include "platform/headless/failing_files.hpp"

namespace {

using app_test::AppMachine;
using app_test::HeadlessDisplay;
using app_test::line_day;
using app_test::line_text;
using app_test::note_line;
using app_test::read_bytes;
using app_test::run_program;
using app_test::text_at;
using app_test::write_bytes;
namespace key = forms::key;

// Row 4 of the alert window, from its column 6: display row 13, from column 16.
constexpr int kAlertRow = 13;
const std::string kAlertText = "En el d\u00eda de hoy, 25/12/90, hay aniversarios marcados";
std::string alert_text(const HeadlessDisplay& screen) {
  return text_at(screen, kAlertRow, 16, 16 + 52);
}

// 25 December 1990 is day 69393; 1 January 1991 is 69400.
const std::string kToday = "69393";

class StartUpTest : public app_test::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    m.date.set(1990, 12, 25);
  }
  AppMachine m;
};

TEST_F(StartUpTest, FirstScreenOfAnEmptyDirectory) {
  m.keyboard.checkpoint();
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);
  const HeadlessDisplay& screen = m.keyboard.last();
  EXPECT_EQ(text_at(screen, 4, 36, 47), "ANIVERSARIOS");
  EXPECT_EQ(text_at(screen, 4, 55, 71), "Hoy es 25/12/1990");
  // Window columns 1 to 7 and 74 to 79 are not drawn: the black beneath shows through.
  for (int row = 3; row <= 25; ++row) {
    for (int column : {1, 2, 8, 75, 80}) {
      EXPECT_EQ(screen.at(row, column).attr, 0x07) << "row " << row << ", column " << column;
      EXPECT_EQ(screen.at(row, column).ch, ' ') << "row " << row << ", column " << column;
    }
    EXPECT_EQ(screen.at(row, 9).attr, 0x11) << "row " << row;
    EXPECT_EQ(screen.at(row, 74).attr, 0x11) << "row " << row;
  }
  EXPECT_TRUE(m.tones().empty());
  EXPECT_TRUE(m.commands.started().empty());
  app_test::expect_golden(screen, "first_screen");
}

TEST_F(StartUpTest, NoteOfTodayShowsTheAlertWhileTheTunePlays) {
  write_bytes("AGENDO.FIL", note_line(kToday, "P", "DEC 25, MAR", "Boda de Ana"));
  m.keyboard.checkpoint();
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);

  struct Heard {
    int frequency;
    std::uint32_t periods;
  };
  const Heard tune[] = {{1300, 7}, {850, 5}, {600, 3}, {1000, 45}};
  const auto& tones = m.tones();
  ASSERT_EQ(tones.size(), 4u);
  std::uint32_t at = tones[0].started_at;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    SCOPED_TRACE("tone " + std::to_string(i + 1));
    EXPECT_EQ(tones[i].frequency_hz, tune[i].frequency);
    EXPECT_EQ(tones[i].periods, tune[i].periods);
    EXPECT_EQ(tones[i].started_at, at) << "a pause between the tones";
    at += tones[i].periods;
    EXPECT_EQ(alert_text(tones[i].screen), kAlertText);
    EXPECT_EQ(tones[i].screen.at(kAlertRow, 16).attr, 0x4F);
    EXPECT_EQ(text_at(tones[i].screen, 10, 11, 11), "\u2554");
    // The list is still empty beneath the alert.
    EXPECT_EQ(line_text(tones[i].screen, 1), "");
  }
  EXPECT_EQ(at - tones[0].started_at, 60u);
  // The window went with the tune, without waiting for a key.
  const HeadlessDisplay& list = m.keyboard.last();
  EXPECT_NE(alert_text(list), kAlertText);
  EXPECT_EQ(line_day(list, 1), "DEC 25, MAR");
  EXPECT_EQ(line_text(list, 1), "Boda de Ana");
  // Told also as a notification of the terminal's own: the window's words and the note.
  using Told = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(m.display.desktop_notifications, (Told{{kAlertText, "Boda de Ana"}}));
}

TEST_F(StartUpTest, BirthdayWordInAnyCaseStartsTheGreetingInsteadOfTheAlert) {
  struct Case {
    const char* text;
    bool birthday;
  };
  const Case cases[] = {
      {"cumplea\xA4os de Ana", true},    // cumpleaños: CUMPLEA\xA4OS holds CUMPLE
      {"Fiesta: cumple de Luis", true},  // at position 9, which steps of 6 never try
      {"precUmPlEanos", true},           // inside a longer word
      {"Boda de Ana", false},            //
      {"CUMPL E de Ana", false},         //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    write_bytes("AGENDO.FIL", note_line(kToday, "P", "DEC 25, MAR", c.text));
    machine.keyboard.press(key::kShiftEsc);
    EXPECT_EQ(run_program(machine), 0);
    EXPECT_EQ(machine.commands.started(),
              c.birthday ? std::vector<std::string>{"BRINDOX2.EXE"} : std::vector<std::string>{});
    EXPECT_EQ(machine.tones().size(), c.birthday ? 0u : 4u);
    EXPECT_EQ(machine.display.desktop_notifications.size(), c.birthday ? 0u : 1u);
  }
}

TEST_F(StartUpTest, BirthdayGetsTheAlertWhereNoGreetingProgramIsFound) {
  write_bytes("AGENDO.FIL", note_line(kToday, "P", "DEC 25, MAR", "Cumple de Eva") +
                                note_line("69400", "P", "JAN  1, MAR", "A\xA4o nuevo"));
  m.commands.found = false;
  m.keyboard.checkpoint();
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);
  const auto& tones = m.tones();
  ASSERT_EQ(tones.size(), 4u);
  for (const auto& tone : tones)
    EXPECT_EQ(alert_text(tone.screen), kAlertText);
  // The note, and the one behind it, are in the list once each.
  const HeadlessDisplay& list = m.keyboard.last();
  EXPECT_NE(alert_text(list), kAlertText);
  EXPECT_EQ(line_text(list, 1), "Cumple de Eva");
  EXPECT_EQ(line_text(list, 2), "A\u00f1o nuevo");
  EXPECT_EQ(line_text(list, 3), "");
  using Told = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(m.display.desktop_notifications, (Told{{kAlertText, "Cumple de Eva"}}));
}

TEST_F(StartUpTest, DisplayComesBackAfterTheGreetingAndLoadingGoesOn) {
  write_bytes("AGENDO.FIL", note_line(kToday, "P", "DEC 25, MAR", "Mi cumple") +
                                note_line("69400", "P", "JAN  1, MAR", "A\xA4o nuevo"));
  HeadlessDisplay before_child;
  m.commands.child = [&before_child](platform::Display& display) {
    before_child = static_cast<HeadlessDisplay&>(display);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        display.at(row, column) = {'#', 0x4E};
  };
  m.keyboard.checkpoint();
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);
  const HeadlessDisplay& list = m.keyboard.last();
  for (int row = 1; row <= 25; ++row) {
    if (row >= 7 && row <= 18) continue;  // the list area, filled after loading
    EXPECT_EQ(list.text(row), before_child.text(row)) << "row " << row;
    EXPECT_EQ(list.attributes(row), before_child.attributes(row)) << "row " << row;
  }
  // The birthday stays in the list, once, and the note behind it was read too.
  EXPECT_EQ(line_text(list, 1), "Mi cumple");
  EXPECT_EQ(line_text(list, 2), "A\u00f1o nuevo");
  EXPECT_EQ(line_text(list, 3), "");
}

TEST_F(StartUpTest, NotesOfTodayAreAnnouncedOneByOneInFileOrder) {
  struct Case {
    const char* what;
    std::string file;
    std::size_t tones;
    bool greeting_first;
  };
  const Case cases[] = {
      {"two alerts",
       note_line(kToday, "P", "DEC 25, MAR", "Boda") +
           note_line(kToday, "S", "DEC 25, MAR", "Cita con el dentista"),
       8, false},
      {"alert, then greeting",
       note_line(kToday, "P", "DEC 25, MAR", "Boda") +
           note_line(kToday, "P", "DEC 25, MAR", "Cumplea\xA4os de Eva"),
       4, false},
      {"greeting, then alert",
       note_line(kToday, "P", "DEC 25, MAR", "Cumplea\xA4os de Eva") +
           note_line(kToday, "P", "DEC 25, MAR", "Boda"),
       4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    write_bytes("AGENDO.FIL", c.file);
    std::size_t tones_before_greeting = 0;
    machine.commands.child = [&](platform::Display&) {
      tones_before_greeting = machine.tones().size();
    };
    machine.keyboard.press(key::kShiftEsc);
    EXPECT_EQ(run_program(machine), 0);
    const auto& tones = machine.tones();
    ASSERT_EQ(tones.size(), c.tones);
    for (const auto& tone : tones)
      EXPECT_EQ(alert_text(tone.screen), kAlertText);
    if (!machine.commands.started().empty()) {
      EXPECT_EQ(tones_before_greeting, c.greeting_first ? 0u : 4u);
    }
  }
}

// A Ctrl-Break pressed during the first tone of the first of three alerts is acted on at the
// tune's next loop test, over the alert window: Esc there ends the program before the other
// alerts, Enter goes on with them and then shows the list.
TEST_F(StartUpTest, CtrlBreakDuringTheAlertsShowsTheStopBoxAtTheTunesNextTest) {
  const std::string file = note_line(kToday, "P", "DEC 25, MAR", "Uno") +
                           note_line(kToday, "P", "DEC 25, MAR", "Dos") +
                           note_line(kToday, "S", "DEC 25, MAR", "Tres");
  for (forms::KeyCode answer : {key::kEsc, key::kEnter}) {
    SCOPED_TRACE(answer == key::kEsc ? "Esc" : "Enter");
    write_bytes("AGENDO.FIL", file);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    const auto record = machine.speaker.on_play;
    machine.speaker.on_play = [&machine, &record](const platform::headless::Sound& sound) {
      record(sound);
      if (machine.tones().size() == 1) machine.keyboard.press_break();
    };
    machine.keyboard.checkpoint();
    machine.keyboard.press(answer);
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kShiftEsc);
    EXPECT_EQ(run_program(machine), 0);
    const HeadlessDisplay& box = machine.keyboard.checkpoints().front();
    EXPECT_NE(box.text().find("Ctrl-Break"), std::string::npos) << app_test::describe(box);
    // Beside the box the alert window is still open, over the empty list.
    EXPECT_EQ(text_at(box, kAlertRow, 11, 11), "║");
    EXPECT_EQ(line_text(box, 1), "");
    if (answer == key::kEsc) {
      EXPECT_EQ(machine.tones().size(), 1u);
      EXPECT_EQ(machine.keyboard.keys_left(), 1u);
    } else {
      EXPECT_EQ(machine.tones().size(), 12u);
      EXPECT_EQ(line_text(machine.keyboard.last(), 3), "Tres");
    }
    EXPECT_EQ(read_bytes("AGENDO.FIL"), file);
  }
}

TEST_F(StartUpTest, TypicalRoadAddsANoteAndSavesItWithABackup) {
  m.date.set(1990, 12, 24);
  m.keyboard.press(key::kIns);
  m.keyboard.type("1225");
  m.keyboard.press({key::kEnter, key::kEnter});  // the date, then PERMANENTE
  m.keyboard.type("Boda de Ana y Luis");
  m.keyboard.press(key::kEnter);
  m.keyboard.type("Iglesia de San Juan");
  m.keyboard.press({key::kEnter, key::kCtrlEnter});
  m.keyboard.checkpoint();
  m.keyboard.press(key::kCtrlEnter);
  EXPECT_EQ(run_program(m), 0);
  EXPECT_EQ(line_day(m.keyboard.last(), 1), "DEC 25, MAR");
  EXPECT_EQ(line_text(m.keyboard.last(), 1), "Boda de Ana y Luis");
  EXPECT_EQ(read_bytes("AGENDO.FIL"),
            "69393PDEC 25, MARBoda de Ana y Luis                    Iglesia de San Juan\r\n");
  // The data file the start created (empty) is the backup now.
  EXPECT_TRUE(app_test::exists("AGENDO.BAK"));
  EXPECT_EQ(read_bytes("AGENDO.BAK"), "");
}

TEST_F(StartUpTest, EveryWayToEndGivesExitCodeZero) {
  // A past one-time note is dropped and a past permanent one moved forward while loading.
  const std::string file = note_line("69000", "S", "NOV 27, LUN", "Cita") +
                           note_line("69001", "P", "NOV 28, MAR", "Santo de Pedro") +
                           note_line("69500", "P", "APR 11, JUE", "Viaje");
  struct Case {
    const char* what;
    forms::KeyCode key;
    bool saved;
  };
  const Case cases[] = {{"Shift-Esc", key::kShiftEsc, false},
                        {"Ctrl-Enter", key::kCtrlEnter, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("AGENDO.BAK");
    write_bytes("AGENDO.FIL", file);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    machine.keyboard.press(c.key);
    EXPECT_EQ(run_program(machine), 0);
    EXPECT_EQ(app_test::exists("AGENDO.BAK"), c.saved);
    if (c.saved) {
      EXPECT_EQ(read_bytes("AGENDO.BAK"), file);
      EXPECT_EQ(read_bytes("AGENDO.FIL"),
                note_line("69500", "P", "APR 11, JUE", "Viaje") +
                    note_line("69731", "P", "NOV 28, JUE", "Santo de Pedro"));
    } else {
      EXPECT_EQ(read_bytes("AGENDO.FIL"), file) << "Shift-Esc wrote the data file";
    }
  }
}

TEST_F(StartUpTest, EscInTheStopBoxEndsWithExitCodeZeroAndWritesNothing) {
  const std::string file = note_line("69500", "P", "APR 11, JUE", "Viaje");
  write_bytes("AGENDO.FIL", file);
  platform::headless::FailingFiles files;
  files.fail_from(platform::headless::FileCall::kRead, 1, EIO);
  AppMachine machine(files);
  machine.date.set(1990, 12, 25);
  machine.keyboard.checkpoint();
  machine.keyboard.press(key::kEsc);
  EXPECT_EQ(run_program(machine), 0);
  EXPECT_NE(machine.keyboard.last().text().find("Program Stop"), std::string::npos)
      << app_test::describe(machine.keyboard.last());
  EXPECT_EQ(read_bytes("AGENDO.FIL"), file);
  EXPECT_FALSE(app_test::exists("AGENDO.BAK"));
}

}  // namespace
