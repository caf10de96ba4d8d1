// Ctrl-Break and the stop box: shown while a key is waited for, Enter goes on with the display
// as it was, Esc ends the program with exit code 0; the box reads raw keys, never the alert
// list; a break is held back during a save. And the program's message box.
#include <gtest/gtest.h>

#include "tests/forms/sample_screens.hpp"
#include "tests/forms/screen_testing.hpp"

namespace forms::testing {
namespace {

using platform::headless::KeysRanOut;
using platform::headless::ProgramEnded;

class StopBoxTest : public FormsTest {
 protected:
  StopBoxTest() { fill_pattern(display()); }
  // The texts of the box's rows 11, 13 and 15 (46 columns from column 18).
  std::string row_text(int row) { return text(row, 18, 46); }
  void expect_box_with(const std::string& shown) {
    EXPECT_EQ(text(10, 16, 1), "╔");
    EXPECT_EQ(text(16, 65, 1), "╝");
    EXPECT_EQ(row_text(11), values::CENTER("Program Stop  agendor9 9.0", 46));
    EXPECT_EQ(row_text(13), values::CENTER(shown, 46));
    EXPECT_EQ(row_text(15), values::CENTER("Press Esc to quit program, Enter to continue", 46));
  }
  int exit_code_after(const std::function<void()>& run) {
    try {
      run();
    } catch (const ProgramEnded& ended) {
      return ended.code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
  int beeps() const { return static_cast<int>(machine.speaker.sounds().size()); }
};

TEST_F(StopBoxTest, CtrlBreakThenEnterGoesOnWithTheDisplayUnchanged) {
  const std::string before = planes(display());
  machine.keyboard.press_break();
  machine.keyboard.on_ran_out = [this] { expect_box_with("Ctrl-Break"); };
  EXPECT_THROW(forms.ASK(), KeysRanOut);

  for (KeyCode go_on : {key::kEnter, key::kCtrlEnter}) {
    SCOPED_TRACE(go_on);
    machine.speaker.clear();
    machine.keyboard.press_break();
    machine.keyboard.press({'a', key::kF10, key::kShiftEsc, go_on, 'x'});
    forms.ASK();
    EXPECT_EQ(forms.LAST_KEY(), 'x');
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(planes(display()), before);
  }
}

TEST_F(StopBoxTest, CtrlBreakThenEscEndsTheProgramWithExitCodeZero) {
  for (KeyCode quit : {key::kEsc, key::kCtrlEsc, key::ctrl('Q')}) {
    SCOPED_TRACE(quit);
    FormService service(machine.machine(), values::built_in_settings());
    service.SET_ALERT(key::kEsc);  // the box reads raw keys, not through the alert list
    machine.keyboard.press_break();
    machine.keyboard.press(quit);
    EXPECT_EQ(exit_code_after([&] { service.ASK(); }), 0);
  }
}

TEST_F(StopBoxTest, CtrlBreakDuringAFieldKeepsWhatWasTyped) {
  FormVariables form;
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.SELECT_FIELD(3);
  machine.keyboard.press('a');
  machine.keyboard.press_break();
  machine.keyboard.press_break();  // a press in the box itself changes nothing
  machine.keyboard.press({key::kEnter, 'b', key::kEnter});
  forms.ACCEPT();
  EXPECT_EQ(form.text_value().substr(0, 3), "ab ");
  EXPECT_EQ(forms.FIELD_NUMBER(), 3);
  EXPECT_EQ(forms.LAST_KEY(), key::kEnter);
}

TEST_F(StopBoxTest, StopBoxShowsTheErrorTextInQuotes) {
  const std::string before = planes(display());
  machine.keyboard.on_ran_out = [this] { expect_box_with("'FILE NOT FOUND'"); };
  EXPECT_THROW(forms.STOP_BOX("FILE NOT FOUND"), KeysRanOut);
  machine.keyboard.press(key::kEnter);
  forms.STOP_BOX("FILE NOT FOUND");
  EXPECT_EQ(planes(display()), before);

  const std::string long_text(60, 'E');
  machine.keyboard.on_ran_out = [&] { expect_box_with("'" + long_text.substr(0, 45)); };
  EXPECT_THROW(forms.STOP_BOX(long_text), KeysRanOut);
  machine.keyboard.press(key::kEsc);
  EXPECT_EQ(exit_code_after([&] { forms.STOP_BOX("READ ERROR"); }), 0);
}

TEST_F(StopBoxTest, HeldBreakWaitsUntilTheHoldEnds) {
  forms.hold_break(true);
  machine.keyboard.press_break();
  machine.keyboard.press({'k', 'z'});
  forms.MESSAGE_BOX("WRITE ERROR");  // the break is remembered, the key closes the box
  forms.ASK();                       // still held: no box
  EXPECT_EQ(forms.LAST_KEY(), 'z');
  forms.hold_break(false);
  machine.keyboard.on_ran_out = [this] { expect_box_with("Ctrl-Break"); };
  EXPECT_THROW(forms.ASK(), KeysRanOut);
}

TEST_F(StopBoxTest, MessageBoxShowsItsTextUntilAKeyAndUsesItUp) {
  const std::string before = planes(display());
  machine.keyboard.on_ran_out = [this] {
    EXPECT_EQ(text(12, 29, 24), " SAVE FAILED: DISK FULL ");
    EXPECT_EQ(text(11, 28, 1), "╔");
    EXPECT_EQ(attr(12, 40), 0x4F);
  };
  EXPECT_THROW(forms.MESSAGE_BOX("SAVE FAILED: DISK FULL"), KeysRanOut);
  machine.keyboard.press({key::kEnter, 'x'});
  forms.MESSAGE_BOX("SAVE FAILED: DISK FULL");
  EXPECT_EQ(planes(display()), before);
  forms.ASK();
  EXPECT_EQ(forms.LAST_KEY(), 'x');
  EXPECT_EQ(beeps(), 0);
}

TEST_F(StopBoxTest, MessageBoxShowsEachLineOfItsTextInOneBox) {
  const std::string first = "SAVED, BUT NOT FLUSHED TO DISK: DISK READ/WRITE ERROR";
  const std::string second = "AGENDO.FIL HAD CHANGED SINCE IT WAS READ: THAT VERSION IS AGENDO.BAK";
  const std::string before = planes(display());
  machine.keyboard.on_ran_out = [&] {
    // As wide as the longer line and two blanks, a row for each line.
    EXPECT_EQ(text(11, 5, 1), "╔");
    EXPECT_EQ(text(12, 6, 70), values::CENTER(first, 70));
    EXPECT_EQ(text(13, 6, 70), values::CENTER(second, 70));
    EXPECT_EQ(text(14, 5, 1), "╚");
    EXPECT_EQ(text(14, 76, 1), "╝");
  };
  EXPECT_THROW(forms.MESSAGE_BOX(first + "\n" + second), KeysRanOut);
  machine.keyboard.press(key::kEnter);
  forms.MESSAGE_BOX(first + "\n" + second);
  EXPECT_EQ(planes(display()), before);
}

TEST_F(StopBoxTest, HelpInTheStopBoxHasNoTopic) {
  forms.SET_HELP("NOHELPHERE", "AGEN_HLP");
  machine.keyboard.press_break();
  machine.keyboard.press(key::kF1);
  machine.keyboard.on_ran_out = [this] {
    EXPECT_EQ(text(10, 21, 38),
              values::CENTER(values::built_in_settings().help_file_not_found, 38));
  };
  EXPECT_THROW(forms.ASK(), KeysRanOut);
}

}  // namespace
}  // namespace forms::testing
