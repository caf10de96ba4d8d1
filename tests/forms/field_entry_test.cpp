// Field entry as key sequences and what they leave: the variable's value, the field ACCEPT
// completed and LAST_KEY, for each field kind; insert mode and its carry-over, alert keys, the
// error beep, the cursor, and ACCEPT without a screen.
#include <gtest/gtest.h>

#include <functional>

#include "tests/forms/sample_screens.hpp"
#include "tests/forms/screen_testing.hpp"

namespace forms::testing {
namespace {

using platform::CursorShape;
using platform::headless::KeysRanOut;

// Runs the form service against a headless machine: a screen is opened with its bound variables, a
// field is selected, keys are queued, and ACCEPT consumes them until a field completes. The tests
// then read the variables, FIELD_NUMBER, LAST_KEY, the display and the beeps. Keys must be queued
// before ACCEPT, because an empty keyboard throws KeysRanOut; the tests use that on purpose to
// look at the display while a field is still being entered. Loops over cases mostly build a new
// FormService, while the machine and the variables are shared and are reset by hand.
constexpr KeyCode kF5 = key::f(5);

// One ACCEPT can go back through several fields, so the field that completed may differ from the
// one selected.
struct Outcome {
  int field;
  KeyCode last_key;
};

class FieldEntryTest : public FormsTest {
 protected:
  // Opens the form, starts at the field, runs one ACCEPT over the keys.
  Outcome accept_on_form(int field, std::initializer_list<KeyCode> keys) {
    // Opening comes before selecting, as the field number refers to the open screen.
    forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    forms.SELECT_FIELD(field);
    machine.keyboard.press(keys);
    forms.ACCEPT();
    // Keys left over mean that ACCEPT completed earlier than the test meant it to, which the field
    // and the last key might not reveal.
    EXPECT_EQ(machine.keyboard.keys_left(), 0u) << "keys left over";
    return {forms.FIELD_NUMBER(), forms.LAST_KEY()};
  }
  // Runs ACCEPT until the keys run out, then checks what the display shows while it waits.
  void while_waiting(const std::function<void()>& check) {
    // The check runs inside ACCEPT, at the moment it asks for a key that is not there, so the
    // selected colour, cursor or prompt is still on the display. The expected throw also proves
    // that ACCEPT was waiting and had not completed.
    machine.keyboard.on_ran_out = check;
    EXPECT_THROW(forms.ACCEPT(), KeysRanOut);
  }
  // Counts the sounds made since the speaker was last cleared, so a loop over cases has to clear
  // it before each one.
  int beeps() const {
    int count = 0;
    // A sound adds 1 when both its frequency and its length match the error beep, and 0 otherwise.
    for (const auto& sound : machine.speaker.sounds())
      count += sound.frequency_hz == 150 && sound.periods == 2;
    return count;
  }
  // The rest of the variable is blanked too: a case that starts from a short text finds no remains
  // of a longer one before it.
  void set_text(std::string_view value) { values::assign(values::TextVar(form.text), value); }

  FormVariables form;
};

TEST_F(FieldEntryTest, EntryFieldEditingKeys) {
  // Field 3 is 38 wide. Moves and deletions that have nowhere to go, such as Backspace and Left at
  // the start, are silent; keys without a use here, F5, Page Up and Ctrl-Esc, beep once each. The
  // codes 0x0D and 0x09 are characters to refuse, distinct from kEnter and kTab.
  const struct {
    const char* start;
    std::vector<KeyCode> keys;
    const char* value;
    int beeps;
  } cases[] = {
      {"HOLA", {'a', 'b', 'c'}, "abcA", 0},  // overwrite at the start
      {"HOLA", {key::kIns, 'a', 'b'}, "abHOLA", 0},
      {"HOLA", {key::kEnd, '!'}, "HOLA!", 0},
      {"HOLA", {key::kRight, key::kRight, key::kDel}, "HOA", 0},
      {"HOLA", {key::kEnd, key::kBackspace, key::kBackspace}, "HO", 0},
      {"HOLA", {key::kEnd, key::kLeft, key::kHome, 'x'}, "xOLA", 0},
      {"HOLA", {key::kCtrlHome, 'x'}, "x", 0},
      {"HOLA", {key::kRight, key::kCtrlEnd}, "H", 0},
      {"HOLA", {key::kTab, 'x'}, "HOLA    x", 0},
      {"HOLA", {key::kTab, key::kTab, key::kShiftTab, 'x'}, "HOLA    x", 0},
      {"HOLA",
       {key::kTab, key::kTab, key::kTab, key::kTab, key::kTab, key::kShiftTab, 'x'},
       "HOLA                            x",
       0},  // Tab stops at the end (38); back to 32
      {"UNO DOS TRES", {key::kCtrlRight, 'x'}, "UNO xOS TRES", 0},
      {"UNO DOS TRES", {key::kEnd, key::kCtrlLeft, key::kCtrlLeft, 'x'}, "UNO xOS TRES", 0},
      {"HOLA", {'a', 0x0D, 0x09, 0x0A, 0x1A, 'b'}, "abLA", 4},  // refused by the data file
      {"HOLA", {kF5, key::kPgUp, key::kCtrlEsc, 'z'}, "zOLA", 3},
      {"HOLA", {key::kBackspace, key::kLeft, 'q'}, "qOLA", 0},
      {"\xA4", {key::kEnd, 0x82}, "\xA4\x82", 0},  // code page 437 characters: ñ é
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    SCOPED_TRACE(c.value);
    // The machine outlives the case, so the beeps of the case before would be counted again.
    machine.speaker.clear();
    // A new service starts in overwrite mode. With a shared one, the Ins of the second case would
    // carry over and 'x' would be inserted in later cases instead of replacing the H.
    FormService service(machine.machine(), values::built_in_settings());
    set_text(c.start);
    service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    service.SELECT_FIELD(3);
    press(c.keys);
    machine.keyboard.press(key::kEnter);
    service.ACCEPT();
    // The variable is padded to the field's 38 characters, so the expected text is padded the same
    // way before comparing.
    EXPECT_EQ(form.text_value(), values::fixed(c.value, 38));
    EXPECT_EQ(service.FIELD_NUMBER(), 3);
    EXPECT_EQ(service.LAST_KEY(), key::kEnter);
    EXPECT_EQ(beeps(), c.beeps);
  }
}

// The cursor after the field's last position shows just past the field, where the next
// character would go (typing there is refused).
TEST_F(FieldEntryTest, CursorPastTheEndShowsJustPastTheField) {
  // The column is 22 plus the cursor's position. Ctrl-Right goes to 4, to 8 and then, with no word
  // left, to the field's end: 22 + 38 = 60. End stops after the last non-blank instead: 22 + 12 =
  // 34.
  const struct {
    std::string start;
    std::vector<KeyCode> keys;
    int column;
  } cases[] = {
      {"", std::vector<KeyCode>(38, 'a'), 60},  // the 38th character typed: column 22 + 38
      {"UNO DOS TRES", {key::kCtrlRight, key::kCtrlRight, key::kCtrlRight}, 60},
      {"UNO DOS TRES", {key::kEnd}, 34},
      {std::string(38, 'x'), {key::kEnd}, 60},
      {std::string(38, 'x'), {key::kEnd, key::kLeft}, 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    FormService service(machine.machine(), values::built_in_settings());
    set_text(c.start);
    service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    service.SELECT_FIELD(3);
    press(c.keys);
    // Set before ACCEPT, since it runs during that call. Capturing c by reference holds because
    // the call ends within the same pass of the loop.
    machine.keyboard.on_ran_out = [this, &c] { EXPECT_EQ(display().cursor_column(), c.column); };
    EXPECT_THROW(service.ACCEPT(), KeysRanOut);
  }
}

TEST_F(FieldEntryTest, FullFieldRefusesInsertAndTypingPastTheEnd) {
  set_text(std::string(38, 'x'));
  // The first Ins turns insert on and 'a' is refused, as it would push the last x out. The second
  // Ins returns to overwrite, so 'b' is refused for its place after position 38 and not for the
  // mode. That makes the two beeps.
  const Outcome outcome =
      accept_on_form(3, {key::kIns, 'a', key::kIns, key::kEnd, 'b', key::kEnter});
  EXPECT_EQ(form.text_value(), std::string(38, 'x'));
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(outcome.field, 3);
}

// A pasted text is typed key by key, but what the field refuses of it (letters in a date, a
// character the keyboard has no code for) beeps once for the whole paste; typed keys beep each.
TEST_F(FieldEntryTest, RefusalsOfOnePasteBeepOnce) {
  using platform::KeyPress;
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.SELECT_FIELD(1);
  // Within paste 1 the 'a' beeps, and the refused press and the 'b' stay silent, while the '1' and
  // '2' around them are still typed. A refusal therefore does not end the paste. Presses without a
  // paste number count as typed.
  for (const KeyPress& press :
       {KeyPress{.code = '1', .paste = 1}, KeyPress{.code = 'a', .paste = 1},
        KeyPress{.refused = true, .paste = 1}, KeyPress{.code = '2', .paste = 1},
        KeyPress{.code = 'b', .paste = 1}, KeyPress{.code = 'c'}, KeyPress{.refused = true},
        KeyPress{.code = 'd', .paste = 2}, KeyPress{.code = 'e', .paste = 2},
        KeyPress{.code = key::kEnter}})
    machine.keyboard.press(press);
  forms.ACCEPT();
  EXPECT_EQ(forms.FIELD_NUMBER(), 1);
  EXPECT_EQ(form.date, 1200);
  // The first paste once, 'c' and the typed refusal each, the second paste once.
  EXPECT_EQ(beeps(), 4);
}

TEST_F(FieldEntryTest, EntryFieldIsCutToItsVariableAndAChoiceFieldIsNot) {
  // The variable numbers are indexes into the bound array below. The entry field's picture is 10
  // wide but its variable holds 4 characters; the choice field has the same picture over a
  // variable of 1 character.
  static constexpr Element kElements[] = {
      {.kind = Kind::ENTRY_FIELD,
       .row = 1,
       .column = 1,
       .colour = 0x70,
       .picture = values::text_picture(10),
       .selected = 0x07,
       .variable = 0},
      {.kind = Kind::CHOICE_FIELD,
       .row = 2,
       .column = 1,
       .colour = 0x70,
       .picture = values::text_picture(10),
       .selected = 0x07,
       .variable = 1},
      {.kind = Kind::CHOICE_ITEM, .flags = 0x0020, .row = 3, .column = 1, .text = "PERMANENTE"},
  };
  static constexpr Screen kShort{
      .colour = 0x17, .rows = 3, .columns = 20, .top = 1, .left = 1, .elements = kElements};
  std::array<char, 4> word{'W', 'O', 'R', 'D'};
  std::array<char, 1> kind{'P'};
  const values::Variable bound[2] = {values::Variable(values::TextVar(word)),
                                     values::Variable(values::TextVar(kind))};
  forms.OPEN_SCREEN(kShort, bound);
  // Draws the variables' values into the open screen without waiting for a key.
  forms.DISPLAY_FIELDS();
  EXPECT_EQ(text(1, 1, 6), "WORD  ");
  EXPECT_EQ(attr(1, 4), 0x70);
  // Column 5 has the screen's own colour, so the entry field ends after 4 columns and not after
  // the picture's 10.
  EXPECT_EQ(attr(1, 5), 0x17);
  // The single letter P finds the item that begins with it, and the item's whole text is shown.
  EXPECT_EQ(text(2, 1, 10), "PERMANENTE");
  EXPECT_EQ(attr(2, 10), 0x70);
  // No field is selected, so entry starts at the first one. The 'e' has no fifth position to go to
  // and makes the one beep.
  machine.keyboard.type("abcde");
  machine.keyboard.press(key::kEnter);
  forms.ACCEPT();
  EXPECT_EQ(std::string_view(word.data(), 4), "abcd");
  EXPECT_EQ(beeps(), 1);
}

TEST_F(FieldEntryTest, WaysOutOfAnEntryField) {
  // Going back drops what was typed: after 'a', 'b' and Up the variable is still HOLA. In the last
  // case the first Esc restores the text, which makes the field unchanged, so the second Esc goes
  // back to field 2; Tab then moves to its second item and Enter stores S.
  const struct {
    std::vector<KeyCode> keys;
    const char* value;
    int field;
    KeyCode last_key;
    char kind;
  } cases[] = {
      // An alert key completes the field with the text typed; LAST_KEY is the alert key.
      {{'a', 'b', key::kF10}, "abLA", 3, key::kF10, ' '},
      {{'z', key::kDown}, "zOLA", 3, key::kDown, ' '},
      // Esc puts back a changed field and stays.
      {{'a', 'b', key::kEsc, key::kEnter}, "HOLA", 3, key::kEnter, ' '},
      // Esc on an unchanged field, and Up, go back: the choice field then stores its item.
      {{key::kEsc, key::kEnter}, "HOLA", 2, key::kEnter, 'P'},
      {{'a', 'b', key::kUp, key::kEnter}, "HOLA", 2, key::kEnter, 'P'},
      {{'a', key::kEsc, key::kEsc, key::kTab, key::kEnter}, "HOLA", 2, key::kEnter, 'S'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    FormService service(machine.machine(), values::built_in_settings());
    service.SET_ALERT(key::kF10);
    set_text("HOLA");
    // The variables are shared by the cases, so a P or S stored by one would otherwise be found by
    // the next.
    form.kind[0] = ' ';
    service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    service.SELECT_FIELD(3);
    press(c.keys);
    service.ACCEPT();
    EXPECT_EQ(form.text_value(), values::fixed(c.value, 38));
    EXPECT_EQ(service.FIELD_NUMBER(), c.field);
    EXPECT_EQ(service.LAST_KEY(), c.last_key);
    EXPECT_EQ(form.kind[0], c.kind);
  }
}

TEST_F(FieldEntryTest, BackFromTheFirstFieldBeepsAndStays) {
  // Up and Esc have no field before the first to go to, so each beeps and the digits after them
  // still land in the date.
  const Outcome outcome = accept_on_form(1, {key::kUp, key::kEsc, '1', '2', key::kEnter});
  EXPECT_EQ(outcome.field, 1);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(form.date, 1200);
}

TEST_F(FieldEntryTest, DateFieldTypesOverTheBlankDate) {
  // The date is held as a number made of its digits: 12/25 is 1225. Typing 0 over its first digit
  // gives 02/25, which is 225. After Ctrl-Home a lone 7 gives 7 and not 7000, as the blanks behind
  // it add no zeros.
  const struct {
    std::int16_t start;
    std::vector<KeyCode> keys;
    std::int16_t value;
    int beeps;
  } cases[] = {
      {0, {'1', '2', '2', '5'}, 1225, 0},
      {0, {key::kIns, '1', '2', '2', '5'}, 1225, 1},  // the field keeps overwrite
      {1225, {'0'}, 225, 0},
      {0, {'1', '2', 'a', '/'}, 1200, 2},  // only digits
      {1225, {key::kEnd, key::kBackspace, '9'}, 1229, 0},
      {105, {key::kRight, key::kRight, '3'}, 135, 0},  // the "/" is no typing place
      {1225, {key::kCtrlHome, '7'}, 7, 0},             // every digit typed, in order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    machine.speaker.clear();
    FormService service(machine.machine(), values::built_in_settings());
    form.date = c.start;
    // No SELECT_FIELD follows: a newly opened screen starts entry at its first field, the date.
    service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    press(c.keys);
    machine.keyboard.press(key::kEnter);
    service.ACCEPT();
    EXPECT_EQ(form.date, c.value);
    EXPECT_EQ(beeps(), c.beeps);
  }
}

TEST_F(FieldEntryTest, InsertModeCarriesOverToLaterFieldsButNotIntoFixedOnes) {
  values::assign(values::TextVar(form.comment), "XY");
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.SELECT_FIELD(3);
  // Ins followed by Enter leaves the text alone and completes the field with insert mode on.
  machine.keyboard.press({key::kIns, key::kEnter});
  forms.ACCEPT();
  machine.keyboard.press({'a', 'b', key::kEnter});
  // The second ACCEPT goes on with the field after the completed one, without a SELECT_FIELD.
  forms.ACCEPT();
  EXPECT_EQ(forms.FIELD_NUMBER(), 4);
  EXPECT_EQ(std::string_view(form.comment.data(), 4), "abXY");
  // The same service is kept, so insert mode is still on when the date is entered; the date
  // overwrites all the same.
  forms.SELECT_FIELD(1);
  machine.keyboard.press({'1', '2', '2', '5', key::kEnter});
  forms.ACCEPT();
  EXPECT_EQ(form.date, 1225);
}

TEST_F(FieldEntryTest, CursorShowsTheEditingPlaceAndTheMode) {
  set_text("HOLA");
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.SELECT_FIELD(3);
  machine.keyboard.press({'a', 'b'});
  // Field 3 sits at display row 12, column 22.
  while_waiting([this] {
    EXPECT_EQ(display().cursor_row(), 12);
    // Two characters typed from column 22 put the cursor at 22 + 2.
    EXPECT_EQ(display().cursor_column(), 24);
    EXPECT_EQ(display().cursor_shape(), CursorShape::kOverwrite);
    EXPECT_EQ(text(12, 22, 5), "abLA ");
    EXPECT_EQ(attr(12, 22), 0x4F);  // selected colour while entered
  });
  // Begins entry afresh, because the first service was left in the middle of its ACCEPT by the
  // exception.
  FormService service(machine.machine(), values::built_in_settings());
  service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  service.SELECT_FIELD(3);
  machine.keyboard.press({key::kIns, key::kEnd});
  while_waiting([this] {
    // End stands after the four letters of HOLA: 22 + 4.
    EXPECT_EQ(display().cursor_column(), 26);
    EXPECT_EQ(display().cursor_shape(), CursorShape::kInsert);
  });
  // The field was still waiting, so Enter now completes it. Leaving the field hides the cursor and
  // takes the selected colour away.
  machine.keyboard.press(key::kEnter);
  service.ACCEPT();
  EXPECT_EQ(display().cursor_shape(), CursorShape::kHidden);
  EXPECT_EQ(attr(12, 22), 0x47);  // back in the field's colour
}

TEST_F(FieldEntryTest, ChoiceFieldKeys) {
  // Letters, in either case, and the arrows only move the bar; the variable changes when Enter or
  // an alert key completes the field. Right past the last item and Left before the first beep and
  // stay, which makes the two beeps of that case. Tab past the last item completes the field
  // instead, and like Down it stores nothing.
  const struct {
    char start;
    std::vector<KeyCode> keys;
    char value;
    int field;
    KeyCode last_key;
    int beeps;
  } cases[] = {
      {' ', {key::kEnter}, 'P', 2, key::kEnter, 0},
      {' ', {key::kTab, key::kEnter}, 'S', 2, key::kEnter, 0},
      {' ', {key::kTab, key::kTab}, ' ', 2, key::kTab, 0},  // past the last: no change
      {' ', {key::kDown}, ' ', 2, key::kDown, 0},
      {'P', {key::kDown}, 'P', 2, key::kDown, 0},
      {' ', {'s', key::kEnter}, 'S', 2, key::kEnter, 0},
      {' ', {'S', 'p', key::kEnter}, 'P', 2, key::kEnter, 0},
      {' ', {'x', key::kEnter}, 'P', 2, key::kEnter, 1},
      {' ', {key::kEnd, key::kEnter}, 'S', 2, key::kEnter, 0},
      {'S', {key::kHome, key::kEnter}, 'P', 2, key::kEnter, 0},
      {' ', {key::kRight, key::kEnter}, 'S', 2, key::kEnter, 0},
      {' ',
       {key::kRight, key::kRight, key::kLeft, key::kLeft, key::kEnter},
       'P',
       2,
       key::kEnter,
       2},
      {'S', {key::kEnter}, 'S', 2, key::kEnter, 0},
      {'S', {key::kShiftTab, key::kEnter}, 'P', 2, key::kEnter, 0},
      {' ', {key::kF10}, 'P', 2, key::kF10, 0},  // an alert key stores as Enter does
      // Back to the date field without storing: Esc, Up, Shift-Tab on the first item.
      {'S', {key::kHome, key::kEsc, key::kEnter}, 'S', 1, key::kEnter, 0},
      {' ', {key::kUp, key::kEnter}, ' ', 1, key::kEnter, 0},
      {' ', {key::kShiftTab, key::kEnter}, ' ', 1, key::kEnter, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.keys.size() << " keys");
    machine.speaker.clear();
    FormService service(machine.machine(), values::built_in_settings());
    // Needed in each pass, as the alert keys belong to the service and the service is new.
    service.SET_ALERT(key::kF10);
    form.kind[0] = c.start;
    form.date = 1225;
    service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    service.SELECT_FIELD(2);
    press(c.keys);
    service.ACCEPT();
    EXPECT_EQ(form.kind[0], c.value);
    EXPECT_EQ(service.FIELD_NUMBER(), c.field);
    EXPECT_EQ(service.LAST_KEY(), c.last_key);
    EXPECT_EQ(beeps(), c.beeps);
  }
}

TEST_F(FieldEntryTest, ChoiceFieldShowsItsItemAndHighlightsIt) {
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.DISPLAY_FIELDS(2);
  // Field 2 at display row 10, column 22; the items at columns 38 and 51.
  EXPECT_EQ(text(10, 22, 10), "          ");  // no item matches a blank kind
  forms.SELECT_FIELD(2);
  machine.keyboard.press(key::kTab);
  while_waiting([this] {
    // The field follows the bar before anything is stored: the variable is still blank while the
    // second item's text is shown.
    EXPECT_EQ(text(10, 22, 10), "SOLO 1 VEZ");
    EXPECT_EQ(attr(10, 22), 0x4F);
    EXPECT_EQ(attr(10, 51), 0x74);
    EXPECT_EQ(attr(10, 38), 0x47);
  });
  FormService service(machine.machine(), values::built_in_settings());
  service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  service.SELECT_FIELD(2);
  machine.keyboard.press({key::kTab, key::kEnter});
  service.ACCEPT();
  EXPECT_EQ(text(10, 22, 10), "SOLO 1 VEZ");
  EXPECT_EQ(attr(10, 22), 0x47);
  // The highlight goes from the item when the field completes, but its text stays in the field.
  EXPECT_EQ(attr(10, 51), 0x47);
}

TEST_F(FieldEntryTest, PauseFieldShowsItsPromptWhileItWaits) {
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  // Taken before the field is entered, as the prompt is written over this row and the row has to
  // come back as it was.
  const std::string row_before = text(16);
  forms.SELECT_FIELD(5);
  while_waiting([this] {
    EXPECT_EQ(text(16, 26, 32), "Teclee Ctrl-Enter para Completar");
    EXPECT_EQ(attr(16, 26), 0xCB);
  });
  // The prompt is removed even though ACCEPT ended by an exception and not by a key.
  EXPECT_EQ(text(16), row_before);

  // The prompt names Ctrl-Enter, but 'x', Ctrl-Esc and a plain Enter complete the field too. Esc
  // and Up go back to field 4.
  const struct {
    KeyCode key;
    int field;
  } cases[] = {{'x', 5}, {key::kCtrlEsc, 5}, {key::kEnter, 5}, {key::kEsc, 4}, {key::kUp, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    FormService service(machine.machine(), values::built_in_settings());
    service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    service.SELECT_FIELD(5);
    machine.keyboard.press(c.key);
    // ACCEPT goes on in field 4 after a step back and needs a key that completes it, or the keys
    // would run out.
    if (c.field == 4) machine.keyboard.press(key::kEnter);
    service.ACCEPT();
    EXPECT_EQ(service.FIELD_NUMBER(), c.field);
    EXPECT_EQ(text(16), row_before);
  }
}

TEST_F(FieldEntryTest, AfterTheLastFieldEntryResumesOnTheLastField) {
  // An alert key is looked up before the field's own use of the key, so Esc completes the pause
  // here instead of going back.
  forms.SET_ALERT(key::kEsc);
  forms.SET_ALERT(key::kCtrlEnter);
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  forms.SELECT_FIELD(5);
  machine.keyboard.press(key::kEsc);  // an alert key: completes instead of going back
  forms.ACCEPT();
  EXPECT_EQ(forms.FIELD_NUMBER(), 5);
  EXPECT_EQ(forms.LAST_KEY(), key::kEsc);
  machine.keyboard.press(key::kCtrlEnter);
  // There is no field after 5, so this ACCEPT waits on 5 again.
  forms.ACCEPT();
  EXPECT_EQ(forms.FIELD_NUMBER(), 5);
  EXPECT_EQ(forms.LAST_KEY(), key::kCtrlEnter);
}

TEST_F(FieldEntryTest, AlertListHoldsSixteenRanges) {
  // i % 8 runs through 0 to 7 twice, so eight codes are set two times each. Repeats take slots of
  // their own: the sixteen calls fill the list.
  for (int i = 0; i < 16; ++i)
    forms.SET_ALERT(static_cast<KeyCode>(key::f(1) + 1 + i % 8));
  forms.SET_ALERT('a', 'z');  // no slot left: ignored
  set_text("HOLA");
  // Had the range 'a' to 'z' been accepted, 'q' would have completed the field; instead it is
  // typed as text.
  Outcome outcome = accept_on_form(3, {'q', key::f(3)});
  EXPECT_EQ(outcome.last_key, key::f(3));
  EXPECT_EQ(form.text_value().substr(0, 4), "qOLA");
  // Clearing frees the slots, so the same range is now accepted and 'm' completes the field.
  forms.CLEAR_ALERTS();
  forms.SET_ALERT('a', 'z');
  machine.keyboard.press({key::f(3), 'm'});
  forms.ACCEPT();
  EXPECT_EQ(forms.LAST_KEY(), 'm');
  EXPECT_EQ(beeps(), 1);  // F3 is no alert key any more
}

TEST_F(FieldEntryTest, AskRecordsEveryKeyAndOpeningAScreenClearsIt) {
  // Shows that ASK treats an alert key like another key: it is recorded and ASK returns.
  forms.SET_ALERT(key::kEsc);
  machine.keyboard.press({key::kEsc, 'x'});
  forms.ASK();
  EXPECT_EQ(forms.LAST_KEY(), key::kEsc);
  forms.ASK();
  EXPECT_EQ(forms.LAST_KEY(), 'x');
  // No screen has been opened yet, hence field 0.
  EXPECT_EQ(forms.FIELD_NUMBER(), 0);
  forms.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  EXPECT_EQ(forms.LAST_KEY(), 0);
  EXPECT_GE(machine.display.frames(), 2);  // shown before each wait
}

TEST_F(FieldEntryTest, AcceptWithoutAScreenStopsTheProgram) {
  machine.keyboard.press(key::kEnter);
  // The headless platform turns the end of the program into an exception, so the test can check
  // the exit code and still read the message from the display. A normal return is caught by FAIL.
  try {
    forms.ACCEPT();
    FAIL() << "ACCEPT returned";
  } catch (const platform::headless::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 1);
  }
  EXPECT_NE(text(13).find("'NO OPEN SCREEN'"), std::string::npos);
}

// Point fields over the grid: December 1990, whose 1st is a Saturday (days in week-order
// cells 7 to 37).
class PointFieldTest : public FieldEntryTest {
 protected:
  // Turns a place counted along the weeks (1 to 42, seven to a row) into a grid cell counted down
  // the columns, six to a column. Place 8, the second row's first, gives 6 * 0 + 1 + 1 = 2; place
  // 7 gives 6 * 6 + 0 + 1 = 37.
  static int element_of(int week_order) {
    return 6 * ((week_order - 1) % 7) + (week_order - 1) / 7 + 1;
  }
  // The 1st stands at place 7, hence the 6 added. Day 25 is place 31: 6 * 2 + 4 + 1 = cell 17.
  static int cell_of_day(int day) { return element_of(day + 6); }

  void open_with_days(std::initializer_list<int> cells) {
    forms.OPEN_SCREEN(SAMPLE_GRID, variables);
    for (int cell : cells) {
      // ASSIGN writes to the cell that the bound variable names, so the index is set before each
      // call. It is left at the last cell filled, and a test must set its own start afterwards.
      cell_index = static_cast<std::uint8_t>(cell);
      forms.ASSIGN(SAMPLE_GRID, kDay, cell);
    }
  }
  void open_december() {
    forms.OPEN_SCREEN(SAMPLE_GRID, variables);
    for (int day = 1; day <= 31; ++day) {
      cell_index = static_cast<std::uint8_t>(cell_of_day(day));
      forms.ASSIGN(SAMPLE_GRID, kDay, day);
    }
  }

  std::uint8_t cell_index = 0;
  // Bound to cell_index itself: the tests set the bar's start through it and read the chosen cell
  // back from it.
  const values::Variable variables[1] = {values::Variable(cell_index)};
};

TEST_F(PointFieldTest, BarMovesOverTheDaysAndSkipsBlankCells) {
  // Down from day 25 (cell 17) passes the blank cell 18 and the blank top cell of the column and
  // stops at day 4, cell 14. Tab from day 29 (cell 41) passes 42 and 1, both blank, to day 2 in
  // cell 2. Home and End go to the lowest and highest filled cells, so End gives day 29 and not
  // day 31.
  const struct {
    int start_day;  // 0: no valid cell
    std::vector<KeyCode> keys;
    int cell;
    KeyCode last_key;
  } cases[] = {
      {0, {key::kEnter}, cell_of_day(2), key::kEnter},  // the lowest cell with a day
      {25, {key::kUp, key::kEnter}, cell_of_day(18), key::kEnter},
      {25, {key::kDown, key::kEnter}, cell_of_day(4), key::kEnter},  // wraps past blanks
      {25, {key::kRight, key::kEnter}, cell_of_day(26), key::kEnter},
      {30, {key::kLeft, key::kEnter}, cell_of_day(31), key::kEnter},  // wraps along the row
      {31, {key::kRight, key::kEnter}, cell_of_day(30), key::kEnter},
      {1, {key::kUp, key::kEnter}, cell_of_day(29), key::kEnter},
      {1, {key::kTab, key::kEnter}, cell_of_day(8), key::kEnter},   // down the column order
      {29, {key::kTab, key::kEnter}, cell_of_day(2), key::kEnter},  // past 42 on from 1
      {8, {key::kShiftTab, key::kEnter}, cell_of_day(1), key::kEnter},
      {2, {key::kShiftTab, key::kEnter}, cell_of_day(29), key::kEnter},  // before 1: 42
      {15, {key::kHome, key::kEnter}, cell_of_day(2), key::kEnter},
      {15, {key::kEnd, key::kEnter}, cell_of_day(29), key::kEnter},
      {15, {key::kPgDn}, cell_of_day(15), key::kPgDn},
      {15, {'7'}, cell_of_day(15), '7'},
      {15, {kF5, key::kF10, key::kDel}, cell_of_day(15), key::kDel},
      {15, {key::kCtrlHome}, cell_of_day(15), key::kCtrlHome},  // an alert key
      {15, {key::kEsc, key::kBackspace}, cell_of_day(15), key::kBackspace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "from day " << c.start_day << ", " << c.keys.size() << " keys");
    forms.SET_ALERT(key::kCtrlHome);
    open_december();
    // Set after the grid is filled, since filling it leaves the index on day 31. The 0 names no
    // cell and makes the bar look for its own start.
    cell_index = static_cast<std::uint8_t>(c.start_day ? cell_of_day(c.start_day) : 0);
    press(c.keys);
    forms.ACCEPT();
    EXPECT_EQ(cell_index, c.cell);
    EXPECT_EQ(forms.LAST_KEY(), c.last_key);
    EXPECT_EQ(forms.FIELD_NUMBER(), 1);
    // This loop keeps one service, so the screen and the alert key are taken away before the next
    // pass sets them again.
    forms.CLOSE_SCREEN(SAMPLE_GRID);
    forms.CLEAR_ALERTS();
  }
}

TEST_F(PointFieldTest, AMoveBackToItsStartSearchesCellByCell) {
  // Cell 9 is alone in its row and in its column, so an arrow's search comes round to where it
  // began. It then goes through the cells by number: Up and Left down from 9 to 2, Down and Right
  // up from 9 to 23.
  const struct {
    KeyCode key;
    int cell;
  } cases[] = {{key::kUp, 2}, {key::kLeft, 2}, {key::kDown, 23}, {key::kRight, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    open_with_days({2, 9, 23});
    cell_index = 9;
    machine.keyboard.press({c.key, key::kEnter});
    forms.ACCEPT();
    EXPECT_EQ(cell_index, c.cell);
    forms.CLOSE_SCREEN(SAMPLE_GRID);
  }
}

TEST_F(PointFieldTest, BarShowsInTheSelectedColourAndGoesAway) {
  open_december();
  cell_index = static_cast<std::uint8_t>(cell_of_day(25));
  // Day 25: week row 5, Tuesday: display row 12, columns 56 and 57.
  while_waiting([this] {
    EXPECT_EQ(attr(12, 56), 0x3E);
    EXPECT_EQ(attr(12, 57), 0x3E);
    // The bar covers the two columns of the cell and leaves the one after it in the normal colour.
    EXPECT_EQ(attr(12, 58), 0x30);
    EXPECT_EQ(text(12, 56, 2), "25");
  });
  // The bar is taken off when ACCEPT ends, here by the exception.
  EXPECT_EQ(attr(12, 56), 0x30);
}

TEST_F(PointFieldTest, EveryCellBlankWaitsWithoutABar) {
  open_with_days({});
  // A start on a blank cell; with no filled cell to move to, the variable has to keep this value.
  cell_index = 17;
  machine.keyboard.press({key::kUp, key::kHome, key::kEnter});
  forms.ACCEPT();
  EXPECT_EQ(cell_index, 17);
  EXPECT_EQ(forms.LAST_KEY(), key::kEnter);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(PointFieldTest, WithoutWrapTheEdgesEndTheField) {
  // The group makes 3 rows by 2 columns, numbered down: cells 1 to 3 on the left, 4 to 6 on the
  // right. Fields are counted apart from the other elements, so the point field, third in this
  // list, is field 2.
  static constexpr Element kElements[] = {
      {.kind = Kind::ENTRY_FIELD,
       .row = 1,
       .column = 1,
       .colour = 0x70,
       .picture = values::text_picture(4),
       .selected = 0x07,
       .variable = 1},
      {.kind = Kind::REPEAT_GROUP,
       .down = 3,
       .across = 2,
       .row_step = 1,
       .column_step = 3,
       .variable = 0},
      {.kind = Kind::POINT_FIELD,
       .row = 3,
       .column = 1,
       .rows = 1,
       .columns = 2,
       .selected = 0x70,
       .variable = 0,
       .group = 1},
      {.kind = Kind::LABEL,
       .flags = 0x0020,
       .row = 3,
       .column = 1,
       .colour = 0x07,
       .text = "ab",
       .group = 1},
  };
  static constexpr Screen kSmall{
      .colour = 0x07, .rows = 6, .columns = 10, .top = 1, .left = 1, .elements = kElements};
  std::array<char, 4> word{'W', 'O', 'R', 'D'};
  const values::Variable bound[2] = {values::Variable(cell_index),
                                     values::Variable(values::TextVar(word))};
  // Up from 1, Down from 3 and Tab from 6 complete the field with the cell unchanged, and
  // Shift-Tab from 1 goes back to field 1. Left and Right still go round their row: from 1 Left
  // leads to 4, and from 6 Right leads to 3.
  const struct {
    int start;
    KeyCode key;
    int field;
    int cell;
  } cases[] = {{1, key::kUp, 2, 1},       {3, key::kDown, 2, 3}, {6, key::kTab, 2, 6},
               {1, key::kShiftTab, 1, 1}, {4, key::kLeft, 2, 1}, {1, key::kLeft, 2, 4},
               {3, key::kRight, 2, 6},    {6, key::kRight, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.key);
    FormService service(machine.machine(), values::built_in_settings());
    service.OPEN_SCREEN(kSmall, bound);
    service.SELECT_FIELD(2);
    cell_index = static_cast<std::uint8_t>(c.start);
    machine.keyboard.press(c.key);
    // The keys that complete the field need nothing more; after a step back or a move along the
    // row ACCEPT is still waiting, and Enter ends it.
    if (c.field == 1) machine.keyboard.press(key::kEnter);
    if (c.key == key::kLeft || c.key == key::kRight) machine.keyboard.press(key::kEnter);
    service.ACCEPT();
    EXPECT_EQ(service.FIELD_NUMBER(), c.field);
    EXPECT_EQ(cell_index, c.cell);
  }
}

}  // namespace
}  // namespace forms::testing
