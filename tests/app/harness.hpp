// The machine the application's tests run on: the headless machine (its key script holds
// checkpoints, copies of the display taken when the program next waits for a key), with every
// wait on the timer and every tone kept together with a copy of the display, and a fresh current
// directory per test, since the data file lives in the current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "forms/keys.hpp"
#include "platform/file_system.hpp"
#include "platform/headless/headless_machine.hpp"
#include "tests/support/note_fixtures.hpp"
#include "tests/support/temp_dir.hpp"

namespace app_test {

using platform::headless::HeadlessDisplay;

// The screen as text and attribute planes, for messages that read in words.
std::string describe(const HeadlessDisplay& display);

// One pause of the program: a wait on the timer, a frame held on display (no period passes) or
// a tone, with what the display held.
struct Pause {
  int frequency_hz;  // 0 for a wait on the timer or a silent tone
  std::uint32_t periods;
  std::uint32_t started_at;
  int frames_presented;  // frames presented before the pause began
  HeadlessDisplay screen;
};

// A key request after the script has run out fails the test with the screen printed.
class AppMachine : public platform::headless::HeadlessMachine {
 public:
  explicit AppMachine(platform::FileSystem& files = platform::system_files());
  AppMachine(const AppMachine&) = delete;
  AppMachine& operator=(const AppMachine&) = delete;
  const std::vector<Pause>& waits() const { return waits_; }
  const std::vector<Pause>& holds() const { return holds_; }
  const std::vector<Pause>& tones() const { return tones_; }
  // Every frame presented shows only black blanks on the display's top rows, as every screen of
  // the program leaves them (a window of 23 rows does not show them); a frame that does not
  // fails the test. The greeting program, whose window covers the whole display, turns it off.
  bool top_rows_checked = true;

 private:
  Pause pause_now(int frequency_hz, std::uint32_t periods);
  std::vector<Pause> waits_;
  std::vector<Pause> holds_;
  std::vector<Pause> tones_;
};

// Runs each test in a fresh empty directory and goes back afterwards.
class InTempDirectory : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  test_support::TempDir temp_;
  std::filesystem::path previous_;
};

// Runs the whole program on the machine to its end: its exit code, also when the stop box ended
// it; -1 when the key script ran out first.
int run_program(AppMachine& machine);

using test_support::note_line;

// Line k (1..12) of the list area: its date text and its note (trailing blanks cut).
std::string line_day(const HeadlessDisplay& screen, int k);
std::string line_text(const HeadlessDisplay& screen, int k);

// Files of the current directory are read and written by name.
using test_support::exists;
using test_support::read_bytes;
using test_support::write_bytes;

// Compares the display with the golden screen tests/data/app/NAME.screen (see
// tests/support/golden_screen.hpp).
void expect_golden(const HeadlessDisplay& display, const std::string& name);

// Columns first to last of a display row as UTF-8 text.
std::string text_at(const HeadlessDisplay& display, int row, int first, int last);

}  // namespace app_test
