// The headless machine itself: the display planes, the keyboard that never hangs and its
// checkpoints, the virtual timer and speaker and their hooks, the command interpreter's child
// hook, the environment and the process end.
#include "platform/headless/headless_machine.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform::headless {
namespace {

// Text is read back as UTF-8 converted from the code page bytes, while attributes come back as two
// hex digits for each cell.
TEST(HeadlessMachine, DisplayReadsBackAsUnicodeTextAndAttributeHex) {
  HeadlessMachine headless;
  HeadlessDisplay& display = headless.display;
  display.at(1, 1) = {0xC9, 0x4F};  // ╔
  display.at(1, 2) = {0xA4, 0x1E};  // ñ
  display.at(1, 3) = {0x00, 0xCB};  // code 0 shows as a blank
  // A row is 80 columns wide and keeps its trailing blanks: three cells set here plus 77 spaces.
  EXPECT_EQ(display.text(1), "╔ñ " + std::string(77, ' '));
  // The fourth cell was never written, so its 07 shows the attribute a fresh display starts with.
  EXPECT_EQ(display.attributes(1).substr(0, 8), "4F1ECB07");
  EXPECT_EQ(display.attributes(1).size(), 160u);
  const std::string all = display.text();
  // The 25 rows are joined by 24 line ends, with none after the last row.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 24);
}

TEST(HeadlessMachine, KeyboardGivesItsScriptThenReportsAndThrows) {
  HeadlessMachine headless;
  ScriptedKeyboard& keys = headless.keyboard;
  int reports = 0;
  int requests = 0;
  keys.on_ran_out = [&] { ++reports; };
  keys.on_key_request = [&] { ++requests; };
  keys.press(0x101);
  // The bytes of the string are taken as key codes one by one, so 0xA4 must arrive as 0xA4 and not
  // sign-extended.
  keys.type("a\xA4");
  keys.press_break();
  keys.press(0x148, 2);
  // One press, two typed characters, one break and a press repeated twice make 1 + 2 + 1 + 2 = 6;
  // the break counts as a key.
  EXPECT_EQ(keys.keys_left(), 6u);
  EXPECT_TRUE(keys.key_waiting());
  EXPECT_EQ(keys.next_key().code, 0x101);
  EXPECT_EQ(keys.next_key().code, 'a');
  EXPECT_EQ(keys.next_key().code, 0xA4);
  EXPECT_TRUE(keys.next_key().ctrl_break);
  EXPECT_EQ(keys.next_key().code, 0x148);
  EXPECT_EQ(keys.next_key().code, 0x148);
  EXPECT_FALSE(keys.key_waiting());
  EXPECT_THROW(keys.next_key(), KeysRanOut);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(requests, 6) << "the request that ran out is no key request";
}

TEST(HeadlessMachine, CheckpointsCopyTheDisplayAtTheNextKeyRequest) {
  HeadlessMachine headless;
  ScriptedKeyboard& keys = headless.keyboard;
  EXPECT_THROW(keys.last(), std::logic_error);
  keys.checkpoint();
  keys.press('a');
  keys.checkpoint();
  keys.checkpoint();
  EXPECT_EQ(keys.keys_left(), 1u) << "checkpoints are no keys";
  // This change comes after checkpoint() was queued but before the key request, so finding 'X' in
  // the first copy proves that the copy is made at the request.
  headless.display.at(1, 1).ch = 'X';
  keys.next_key();
  headless.display.at(1, 1).ch = 'Y';
  // The two checkpoints queued behind 'a' are taken by this request before it throws, so both hold
  // 'Y'.
  EXPECT_THROW(keys.next_key(), KeysRanOut);
  ASSERT_EQ(keys.checkpoints().size(), 3u) << "a checkpoint after the last key is still taken";
  EXPECT_EQ(keys.checkpoints()[0].at(1, 1).ch, 'X');
  EXPECT_EQ(keys.checkpoints()[1].at(1, 1).ch, 'Y');
  EXPECT_EQ(keys.last().at(1, 1).ch, 'Y');
}

TEST(HeadlessMachine, SpeakerRecordsSoundsAndAdvancesTheTimer) {
  HeadlessMachine headless;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> waits;  // started at, periods
  std::vector<Sound> heard;
  headless.timer.on_wait = [&](std::uint32_t periods) {
    waits.emplace_back(headless.timer.periods(), periods);
  };
  headless.speaker.on_play = [&](const Sound& sound) { heard.push_back(sound); };
  headless.timer.wait(3);
  headless.speaker.play(440, 5);
  headless.speaker.play(0, 2);
  EXPECT_EQ(headless.timer.periods(), 10u);
  // Each Sound ends with its start time: the wait of 3 puts the first at 3, its 5 periods put the
  // second at 8, and 2 more end at 10.
  const std::vector<Sound> expected = {{440, 5, 3}, {0, 2, 8}};
  EXPECT_EQ(headless.speaker.sounds(), expected);
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(waits, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 3}}))
      << "a tone is no wait; the hooks run before the time passes";
}

TEST(HeadlessMachine, CommandsRecordTheProgramAndRunTheChildOnTheDisplay) {
  HeadlessMachine headless;
  headless.commands.child = [](Display& display) { display.at(5, 5).ch = 'X'; };
  headless.machine().commands.run("BRINDOX2.EXE");
  EXPECT_EQ(headless.commands.started(), std::vector<std::string>{"BRINDOX2.EXE"});
  EXPECT_EQ(headless.display.at(5, 5).ch, 'X');
}

TEST(HeadlessMachine, EnvironmentAndProcessEnd) {
  HeadlessMachine headless;
  headless.environment.values["PATH"] = "/a:/b";
  EXPECT_EQ(headless.machine().environment.get("PATH"), "/a:/b");
  EXPECT_EQ(headless.machine().environment.get("COMSPEC"), std::nullopt);
  // The headless process ends by an exception that carries the exit code, so the test itself lives
  // on to check it.
  try {
    headless.machine().process.exit(3);
    FAIL() << "exit returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 3);
  }
}

}  // namespace
}  // namespace platform::headless
