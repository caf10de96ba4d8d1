// TONE on the recording speaker and the virtual timer: whole 55-millisecond periods, silent
// pauses below 100 Hz, the sound switch, the error beep and the alert's tune.
#include <gtest/gtest.h>

#include "tests/forms/screen_testing.hpp"

namespace forms::testing {
namespace {

using platform::headless::Sound;

class TonesTest : public FormsTest {
 protected:
  const std::vector<Sound>& sounds() { return machine.speaker.sounds(); }
  std::uint32_t now() { return machine.timer.periods(); }
};

TEST_F(TonesTest, DurationsAreWholePeriodsRoundedDown) {
  const struct {
    int frequency;
    int hundredths;
    int played;  // frequency played, 0 for a silent pause
    std::uint32_t periods;
  } cases[] = {{150, 16, 150, 2}, {1000, 250, 1000, 45}, {50, 100, 0, 18},
               {99, 11, 0, 2},    {100, 11, 100, 2},     {440, 10, 440, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    machine.speaker.clear();
    const std::uint32_t start = now();
    forms.TONE(c.frequency, c.hundredths);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0], (Sound{c.played, c.periods, start}));
    EXPECT_EQ(now(), start + c.periods);
  }
  machine.speaker.clear();
  forms.TONE(440, 5);  // less than one period: nothing to sound
  EXPECT_TRUE(sounds().empty());
}

TEST_F(TonesTest, AlertTuneLastsSixtyPeriods) {
  const int frames = machine.display.frames();
  for (auto [frequency, hundredths] : {std::pair{1300, 40}, {850, 30}, {600, 20}, {1000, 250}})
    forms.TONE(frequency, hundredths);
  const std::vector<Sound> expected = {{1300, 7, 0}, {850, 5, 7}, {600, 3, 12}, {1000, 45, 15}};
  EXPECT_EQ(sounds(), expected);
  EXPECT_EQ(now(), 60u);
  EXPECT_EQ(machine.display.frames(), frames + 4);  // shown before every wait
}

TEST_F(TonesTest, DefaultToneAndErrorBeepAreTheSame) {
  forms.TONE();
  forms.ERROR_BEEP();
  const std::vector<Sound> expected = {{150, 2, 0}, {150, 2, 2}};
  EXPECT_EQ(sounds(), expected);
}

TEST_F(TonesTest, SoundOffSilencesTonesButPausesStillWait) {
  forms.TONE(-1, 0);
  forms.TONE(1000, 250);
  forms.ERROR_BEEP();
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(now(), 0u);
  forms.TONE(50, 50);
  EXPECT_EQ(sounds(), (std::vector<Sound>{{0, 9, 0}}));
  forms.TONE(-5);  // any duration but 0 switches it on again
  forms.TONE(300, 20);
  EXPECT_EQ(sounds().back(), (Sound{300, 3, 9}));
}

}  // namespace
}  // namespace forms::testing
