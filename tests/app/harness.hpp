// The machine the application's tests run on: the headless display, a key script that can hold
// checkpoints (a copy of the display taken when the program next waits for a key), a timer and
// a speaker that keep a copy of the display for every pause, and a fresh current directory per
// test, since the data file lives in the current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "forms/keys.hpp"
#include "platform/file_system.hpp"
#include "platform/headless/headless_machine.hpp"
#include "platform/machine.hpp"

namespace app_test {

using platform::headless::HeadlessDisplay;

// The screen as text and attribute planes, for messages that read in words.
std::string describe(const HeadlessDisplay& display);

// Keys in order; a checkpoint in the script copies the display when the program asks for the
// key after it. When the script runs out the test fails with the screen printed.
class KeyScript final : public platform::Keyboard {
 public:
  explicit KeyScript(const HeadlessDisplay& display) : display_(display) {}
  void press(forms::KeyCode code) { script_.emplace_back(code); }
  void press(std::initializer_list<forms::KeyCode> codes);
  void press(forms::KeyCode code, int times);
  // Each character of the code page 437 text as its key.
  void type(std::string_view cp437_text);
  void checkpoint() { script_.emplace_back(Checkpoint{}); }
  const std::vector<HeadlessDisplay>& checkpoints() const { return checkpoints_; }
  // The display at the last checkpoint.
  const HeadlessDisplay& last() const;
  std::size_t keys_left() const;

  platform::KeyPress next_key() override;
  bool key_waiting() override { return keys_left() > 0; }

 private:
  struct Checkpoint {};
  const HeadlessDisplay& display_;
  std::deque<std::variant<forms::KeyCode, Checkpoint>> script_;
  std::vector<HeadlessDisplay> checkpoints_;
};

// One pause of the program: a wait on the timer or a tone, with what the display held.
struct Pause {
  int frequency_hz;  // 0 for a wait on the timer or a silent tone
  std::uint32_t periods;
  std::uint32_t started_at;
  int frames_presented;  // frames presented before the pause began
  HeadlessDisplay screen;
};

class WatchedTimer final : public platform::Timer {
 public:
  explicit WatchedTimer(const HeadlessDisplay& display) : display_(display) {}
  std::uint32_t periods() override { return now_; }
  void wait(std::uint32_t periods) override { pause(0, periods, false); }
  // Records the pause and lets the periods pass.
  void pause(int frequency_hz, std::uint32_t periods, bool tone);
  // Records a frame held on display (no period passes).
  void hold() { holds_.push_back({0, 0, now_, display_.frames(), display_}); }
  const std::vector<Pause>& waits() const { return waits_; }
  const std::vector<Pause>& holds() const { return holds_; }
  const std::vector<Pause>& tones() const { return tones_; }

 private:
  const HeadlessDisplay& display_;
  std::uint32_t now_ = 0;
  std::vector<Pause> waits_;
  std::vector<Pause> holds_;
  std::vector<Pause> tones_;
};

class WatchedSpeaker final : public platform::Speaker {
 public:
  explicit WatchedSpeaker(WatchedTimer& timer) : timer_(timer) {}
  void play(int frequency_hz, std::uint32_t periods) override {
    timer_.pause(frequency_hz, periods, true);
  }
  bool tones_heard() override { return heard; }
  // False for a machine without a sound device.
  bool heard = true;

 private:
  WatchedTimer& timer_;
};

class AppMachine {
 public:
  explicit AppMachine(platform::FileSystem& files = platform::system_files());
  platform::Machine& machine() { return machine_; }

  HeadlessDisplay display;
  KeyScript keys{display};
  WatchedTimer timer{display};
  WatchedSpeaker speaker{timer};
  platform::headless::FixedDate date;
  platform::headless::FixedMemory memory;
  platform::headless::RecordingCommands commands;
  platform::headless::MapEnvironment environment;
  platform::headless::ThrowingProcess process;

 private:
  platform::Machine machine_;
};

// Runs each test in a fresh empty directory and goes back afterwards.
class InTempDirectory : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir_;

 private:
  std::filesystem::path previous_;
};

// Runs the whole program on the machine to its end: its exit code, also when the stop box ended
// it; -1 when the key script ran out first.
int run_program(AppMachine& machine);

// A line of the data file: the five fields padded to their widths, cut after the last non-blank
// character, CR LF.
std::string note_line(std::string_view date, std::string_view kind, std::string_view day,
                      std::string_view text, std::string_view comment = "");

// Line k (1..12) of the list area: its date text and its note (trailing blanks cut).
std::string line_day(const HeadlessDisplay& screen, int k);
std::string line_text(const HeadlessDisplay& screen, int k);

// The bytes of a file of the current directory; empty when it is missing.
std::string read_file(const std::string& name);
void write_file(const std::string& name, std::string_view bytes);
bool file_exists(const std::string& name);

// Compares the display with the golden text and attribute planes tests/data/app/NAME.txt and
// NAME.attr; with AGENDOR9_REWRITE_GOLDEN set it writes them instead.
void expect_golden(const HeadlessDisplay& display, const std::string& name);

// Columns first to last of a display row as UTF-8 text.
std::string text_at(const HeadlessDisplay& display, int row, int first, int last);

}  // namespace app_test
