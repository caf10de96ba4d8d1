// The greeting program's procedure on the application tests' machine: its screen with today's
// birthdays, the song, the end on a key or after its time, one bell without sound, and a data
// file that is only read.
#include "greeting/greeting.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/form_service.hpp"
#include "forms/keys.hpp"
#include "forms/screen.hpp"
#include "greeting/birthday_notes.hpp"
#include "greeting/greeting_screen.hpp"
#include "harness.hpp"
#include "values/national.hpp"

namespace {

using app_test::AppMachine;
using app_test::HeadlessDisplay;
using app_test::note_line;
using app_test::read_bytes;
using app_test::text_at;
using app_test::write_bytes;

// 25 December 1990 is day 69393.
const std::string kToday = "69393";

class Greeting : public app_test::InTempDirectory {
 public:
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    m.date.set(1990, 12, 25);
  }
  void run() {
    forms::FormService forms(m.machine(), values::built_in_settings());
    greeting::GREETING(forms);
  }
  std::vector<std::string> birthdays() {
    return greeting::birthday_texts(platform::system_files(), 69393, values::built_in_settings());
  }
  // The note lines of the screen, trailing blanks cut.
  static std::vector<std::string> note_lines(const HeadlessDisplay& screen) {
    std::vector<std::string> lines;
    for (int row = 16; row <= 22; ++row) {
      std::string line = text_at(screen, row, 22, 59);
      line.erase(line.find_last_not_of(' ') + 1);
      line.erase(0, line.find_first_not_of(' '));
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
  AppMachine m;
};

// The greeting leaves the display's two top rows black, as the program's screens do, so that a
// window of 23 or 24 rows shows all of it.
TEST(GreetingScreen, FitsTheDisplayBelowItsTopRows) {
  EXPECT_EQ(forms::layout_problem(greeting::GREETING_SCREEN), "");
  EXPECT_EQ(forms::top_rows_problem(greeting::GREETING_SCREEN), "");
}

TEST_F(Greeting, ScreenWithTheBirthdaysWhileTheSongPlaysThenWaitsItsTime) {
  const std::string file = note_line(kToday, "P", "DEC 25, MAR", "Cumplea\xA4os de Ana") +
                           note_line(kToday, "P", "DEC 25, MAR", "Boda de Luis") +
                           note_line("69400", "P", "JAN  1, MAR", "Cumple de Eva") +
                           note_line(kToday, "S", "DEC 25, MAR", "fiesta: cUmPlE de Juan");
  write_bytes("AGENDO.FIL", file);
  run();

  const auto& tones = m.tones();
  ASSERT_EQ(tones.size(), 2 * std::size(greeting::BIRTHDAY_SONG));
  std::uint32_t song = 0;
  for (std::size_t i = 0; i < tones.size(); i += 2) {
    const greeting::Note& note = greeting::BIRTHDAY_SONG[i / 2];
    EXPECT_EQ(tones[i].frequency_hz, note.frequency) << "note " << i / 2;
    EXPECT_EQ(tones[i + 1].frequency_hz, 0) << "the rest after note " << i / 2;
    song += tones[i].periods + tones[i + 1].periods;
  }
  EXPECT_GT(song, 180u);  // about 11 seconds
  EXPECT_LT(song, greeting::kShownPeriods);
  // Then it waits for a key until 15 seconds have passed, and ends.
  const app_test::Pause& last_wait = m.waits().back();
  EXPECT_EQ(last_wait.started_at + last_wait.periods, greeting::kShownPeriods);

  const HeadlessDisplay& screen = tones.front().screen;
  EXPECT_EQ(note_lines(screen),
            (std::vector<std::string>{"Cumplea\u00f1os de Ana", "fiesta: cUmPlE de Juan"}));
  EXPECT_EQ(text_at(screen, 24, 3, 19), "Hoy es 25/12/1990");
  app_test::expect_golden(screen, "greeting");
  // Only read: the file is as it was and nothing was added beside it.
  EXPECT_EQ(read_bytes("AGENDO.FIL"), file);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(Greeting, AnyKeyEndsIt) {
  for (forms::KeyCode key : {forms::KeyCode{'x'}, forms::key::kEsc, forms::key::kEnter}) {
    AppMachine machine;
    machine.keyboard.press(key);
    forms::FormService forms(machine.machine(), values::built_in_settings());
    greeting::GREETING(forms);
    EXPECT_EQ(machine.keyboard.keys_left(), 0u);
    EXPECT_TRUE(machine.tones().empty());
    EXPECT_TRUE(machine.waits().empty());
  }
}

TEST_F(Greeting, OneBellWithoutSound) {
  m.speaker.heard = false;
  run();
  const auto& tones = m.tones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].frequency_hz, 150);  // the error beep: the terminal's bell
  const app_test::Pause& last_wait = m.waits().back();
  EXPECT_EQ(last_wait.started_at + last_wait.periods, greeting::kShownPeriods);
}

TEST_F(Greeting, MoreBirthdaysThanLinesEndWithHowManyMore) {
  std::string file;
  for (int i = 1; i <= 9; ++i)
    file += note_line(kToday, "P", "DEC 25, MAR", "Cumple " + std::to_string(i));
  write_bytes("AGENDO.FIL", file);
  m.keyboard.checkpoint();
  m.keyboard.press('x');
  run();
  EXPECT_EQ(note_lines(m.keyboard.last()),
            (std::vector<std::string>{"Cumple 1", "Cumple 2", "Cumple 3", "Cumple 4", "Cumple 5",
                                      "Cumple 6", "... y 3 m\u00e1s"}));
}

TEST_F(Greeting, DataFilesWithoutBirthdaysToShow) {
  struct Case {
    const char* what;
    void (*make)();
  };
  const Case cases[] = {
      {"missing", [] {}},
      {"empty", [] { write_bytes("AGENDO.FIL", ""); }},
      {"a directory", [] { std::filesystem::create_directory("AGENDO.FIL"); }},
      {"a pipe", [] { mkfifo("AGENDO.FIL", 0644); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("AGENDO.FIL");
    c.make();
    EXPECT_TRUE(birthdays().empty());
    EXPECT_EQ(std::filesystem::exists("AGENDO.FIL"), std::string(c.what) != "missing");
    EXPECT_FALSE(std::filesystem::exists("AGENDO.BAK"));
  }
  std::filesystem::remove_all("AGENDO.FIL");
}

}  // namespace
