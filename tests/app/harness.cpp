// The machine of the application's tests: the headless machine with its pauses watched, a fresh
// current directory per test and the golden screens of tests/data/app.
#include "harness.hpp"

#include <unistd.h>

#include "app/run.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "tests/support/golden_screen.hpp"
#include "values/values.hpp"

namespace app_test {

// Both planes go in because a wrong colour leaves the text plane unchanged.
std::string describe(const HeadlessDisplay& display) {
  return "screen:\n" + display.text() + "\nattributes:\n" + display.attributes();
}

// The hooks capture this, so the machine must stay at its address while they are set; that is why
// it cannot be copied.
AppMachine::AppMachine(platform::FileSystem& files) : HeadlessMachine(files) {
  keyboard.on_ran_out = [this] {
    ADD_FAILURE() << "the program asked for a key after the script ran out\n" << describe(display);
  };
  timer.on_wait = [this](std::uint32_t periods) { waits_.push_back(pause_now(0, periods)); };
  speaker.on_play = [this](const platform::headless::Sound& sound) {
    tones_.push_back(pause_now(sound.frequency_hz, sound.periods));
  };
  // A held frame has neither tone nor length, so both are 0 and only the display copy and the
  // counters tell.
  display.on_hold = [this] { holds_.push_back(pause_now(0, 0)); };
  display.on_present = [this] {
    // The flag is read at each frame, so a test may clear it after construction.
    if (!top_rows_checked) return;
    for (int row = 1; row <= platform::kBlankTopRows; ++row)
      for (int column = 1; column <= platform::kColumns; ++column) {
        const platform::Cell cell = display.at(row, column);
        // A blank shows no foreground, so only the high four bits count: attribute 0x07 passes,
        // 0x17 does not.
        if ((cell.ch == ' ' || cell.ch == 0) && (cell.attr & 0xF0) == 0) continue;
        ADD_FAILURE() << "display row " << row << " written in a frame:\n" << describe(display);
        // One failure per frame is enough, since its message already prints the whole screen.
        return;
      }
  };
}

Pause AppMachine::pause_now(int frequency_hz, std::uint32_t periods) {
  // The display is copied by value, so later drawing does not alter a kept pause.
  return {frequency_hz, periods, timer.periods(), display.frames(), display};
}

int run_program(AppMachine& machine) {
  try {
    return app::run(machine.machine());
  } catch (const platform::headless::ProgramEnded& end) {
    return end.code;
  } catch (const platform::headless::KeysRanOut&) {
    return -1;
  }
}

std::string line_day(const HeadlessDisplay& screen, int k) {
  return text_at(screen, 6 + k, 15, 25);
}

std::string line_text(const HeadlessDisplay& screen, int k) {
  std::string text = text_at(screen, 6 + k, 29, 66);
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

void InTempDirectory::SetUp() {
  // The old directory must be read before the change, or TearDown would have nowhere to return to.
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(temp_.path());
}

void InTempDirectory::TearDown() {
  std::filesystem::current_path(previous_);
}

void expect_golden(const HeadlessDisplay& display, const std::string& name) {
  EXPECT_TRUE(test_support::matches_golden(display, "app/" + name));
}

std::string text_at(const HeadlessDisplay& display, int row, int first, int last) {
  std::string cp437;
  for (int column = first; column <= last; ++column)
    cp437 += static_cast<char>(display.at(row, column).ch);
  // Converted as a whole at the end; a character such as ñ takes two bytes, so the result can be
  // longer than the columns read.
  return platform::cp437_to_utf8(cp437);
}

}  // namespace app_test
