// A run whose terminal is closed while the list is open: the user's changes kept in AGENDO.SAV
// (also a note under correction, as it was), nothing without changes; and the next start's box
// over the empty list, with its three answers: take the kept notes as the list, leave them for
// the next start, or discard them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/keys.hpp"
#include "harness.hpp"

namespace {

using app_test::AppMachine;
using app_test::line_text;
using app_test::note_line;
using app_test::read_bytes;
using app_test::run_program;
using app_test::write_bytes;
namespace key = forms::key;
namespace fs = std::filesystem;

// Today is 25 December 1990, day 69393: both notes lie ahead.
const std::string kData = note_line("69400", "P", "JAN  1, MAR", "Enero") +
                          note_line("69500", "S", "APR 17, MIE", "Cita");

class InterruptedRunTest : public app_test::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    m.date.set(1990, 12, 25);
    // The terminal closes when the program next waits for a key after the script.
    m.keyboard.on_ran_out = [this] { m.process.hang_up(); };
  }
  static std::vector<std::string> names() {
    std::vector<std::string> all;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
      all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }
  void add_a_note() {
    m.keyboard.press(key::kIns);
    m.keyboard.type("1231");
    m.keyboard.press({key::kEnter, key::kEnter});
    m.keyboard.type("Nochevieja");
    m.keyboard.press({key::kEnter, key::kEnter, key::kCtrlEnter});
  }
  AppMachine m;
};

const std::string kNochevieja = note_line("69399", "P", "DEC 31, LUN", "Nochevieja");

TEST_F(InterruptedRunTest, ANoteAddedIsKeptBesideTheDataFile) {
  write_bytes("AGENDO.FIL", kData);
  add_a_note();
  EXPECT_EQ(run_program(m), platform::headless::kHungUp);
  EXPECT_EQ(read_bytes("AGENDO.SAV"), kNochevieja + kData);
  EXPECT_EQ(read_bytes("AGENDO.FIL"), kData);
  EXPECT_EQ(names(), (std::vector<std::string>{"AGENDO.FIL", "AGENDO.SAV"}));
}

// The note under correction is out of the list while its form is open: it is kept as it was.
TEST_F(InterruptedRunTest, ANoteUnderCorrectionIsKeptAsItWas) {
  write_bytes("AGENDO.FIL", kData);
  m.keyboard.press(key::kEnter);
  m.keyboard.type("0101");
  EXPECT_EQ(run_program(m), platform::headless::kHungUp);
  EXPECT_EQ(read_bytes("AGENDO.SAV"), kData);
  EXPECT_EQ(read_bytes("AGENDO.FIL"), kData);
}

// Only the load's own changes (a past one-time note dropped, a past permanent one moved), or a
// form left without completing it: nothing is kept.
TEST_F(InterruptedRunTest, WithoutChangesOfTheUsersNothingIsWritten) {
  const std::string data = note_line("69000", "S", "NOV 27, LUN", "Pasada") +
                           note_line("69028", "P", "DEC 25, LUN", "Boda");
  write_bytes("AGENDO.FIL", data);
  m.keyboard.press(key::kIns);
  m.keyboard.type("1231");
  m.keyboard.press(key::kCtrlEsc);
  EXPECT_EQ(run_program(m), platform::headless::kHungUp);
  EXPECT_EQ(read_bytes("AGENDO.FIL"), data);
  EXPECT_EQ(names(), std::vector<std::string>{"AGENDO.FIL"});
}

// 30 December 1990, 18:45 UTC, as the kept file's time, and the time zone UTC.
void kept_at_a_fixed_time() {
  setenv("TZ", "UTC", 1);
  tzset();
  using namespace std::chrono;
  const auto moment = sys_days{year{1990} / 12 / 30} + hours{18} + minutes{45};
  const timespec at{static_cast<time_t>(duration_cast<seconds>(moment.time_since_epoch()).count()),
                    0};
  const timespec both[2] = {at, at};
  ASSERT_EQ(utimensat(AT_FDCWD, "AGENDO.SAV", both, 0), 0);
}

TEST_F(InterruptedRunTest, TheNextStartAsksOverTheEmptyList) {
  write_bytes("AGENDO.FIL", kData);
  write_bytes("AGENDO.SAV", kNochevieja);
  kept_at_a_fixed_time();
  m.keyboard.checkpoint();
  m.keyboard.press(key::kEsc);
  m.keyboard.press(key::kShiftEsc);
  EXPECT_EQ(run_program(m), 0);
  app_test::expect_golden(m.keyboard.last(), "interrupted_run");
}

TEST_F(InterruptedRunTest, TheThreeAnswers) {
  const struct {
    const char* what;
    std::vector<forms::KeyCode> keys;
    const char* first_note;  // on the list afterwards
    bool kept_after;         // AGENDO.SAV is still there after Shift-Esc
  } cases[] = {
      {"take them", {'T', key::kEnter}, "Nochevieja", true},
      {"leave them", {'D', key::kEnter}, "Enero", true},
      {"discard them", {'B', key::kEnter}, "Enero", false},
      {"Esc leaves them, also on another answer", {'B', key::kEsc}, "Enero", true},
      {"the first answer shown is to leave them", {key::kEnter}, "Enero", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    write_bytes("AGENDO.FIL", kData);
    write_bytes("AGENDO.SAV", kNochevieja);
    for (forms::KeyCode code : c.keys)
      machine.keyboard.press(code);
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kShiftEsc);
    EXPECT_EQ(run_program(machine), 0);
    EXPECT_EQ(line_text(machine.keyboard.last(), 1), c.first_note);
    EXPECT_EQ(app_test::exists("AGENDO.SAV"), c.kept_after);
    EXPECT_EQ(read_bytes("AGENDO.FIL"), kData);
  }
}

// Taken, the kept notes become the data file at the next save, which removes them.
TEST_F(InterruptedRunTest, TakenTheyAreSavedAsTheDataFile) {
  write_bytes("AGENDO.FIL", kData);
  write_bytes("AGENDO.SAV", kNochevieja + kData);
  m.keyboard.press({'T', key::kEnter, key::kCtrlEnter});
  EXPECT_EQ(run_program(m), 0);
  EXPECT_EQ(read_bytes("AGENDO.FIL"), kNochevieja + kData);
  EXPECT_EQ(read_bytes("AGENDO.BAK"), kData);
  EXPECT_EQ(names(), (std::vector<std::string>{"AGENDO.BAK", "AGENDO.FIL"}));
}

}  // namespace
