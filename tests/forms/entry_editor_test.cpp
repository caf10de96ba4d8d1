// The entry field's editing rules without a screen: each row moves the cursor or deletes with
// the editing keys, then types, and shows where that went in the text.
#include "forms/entry_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forms {
namespace {

// Drives an EntryEditor with lists of key codes and compares the text it shows afterwards. Each
// case builds a new editor from a start text and a numeric flag; a code goes to edit() first and
// to type() when edit() returns false, so one list can mix cursor moves with characters. The
// cursor itself is not read: the place where a typed X or 9 lands tells where it stood. A second
// test holds edit() to turning down keys such as Enter and Up without touching the text.
constexpr const char* kName = "ANA MARIA LOPEZ     ";  // 20 wide: words at 0, 4 and 10
// Has no trailing blank, so an insert finds no room to push into. Its fourth word starts at 16,
// which makes the fourth Ctrl-Right go to the end, position 20.
constexpr const char* kFull = "ANA MARIA LOPEZ GIL!";

struct Case {
  const char* what;
  const char* text;
  // True for the date rows, where digits are taken, letters are refused and the "/" is stepped
  // over.
  bool numeric;
  // Handed to type() with the character; Ins does not switch it here, as edit() returns false for
  // that key.
  bool insert;
  std::vector<KeyCode> keys;  // editing keys go to edit(), the rest are typed
  const char* expected;
};

TEST(EntryEditor, EditingKeysThenTyping) {
  using namespace key;
  // Positions count from 0. Tab goes 0, 8, 16 and then 20, the width, instead of 24. In the last
  // row two Rights go from 0 to 1 and over the slash to 3; Backspace then removes the digit at 1,
  // and the digits 1 2 2 5 become 1 2 5 and a blank around a slash that stays put.
  const std::vector<Case> cases = {
      {"typing starts at the first position", kName, false, false, {'X'}, "XNA MARIA LOPEZ     "},
      {"Right", kName, false, false, {kRight, kRight, 'X'}, "ANX MARIA LOPEZ     "},
      {"Left stops at the start", kName, false, false, {kLeft, 'X'}, "XNA MARIA LOPEZ     "},
      {"Left", kName, false, false, {kRight, kRight, kLeft, 'X'}, "AXA MARIA LOPEZ     "},
      {"End: after the last non-blank", kName, false, false, {kEnd, 'X'}, "ANA MARIA LOPEZX    "},
      {"Home", kName, false, false, {kEnd, kHome, 'X'}, "XNA MARIA LOPEZ     "},
      {"Ctrl-Right: the next word", kName, false, false, {kCtrlRight, 'X'}, "ANA XARIA LOPEZ     "},
      {"Ctrl-Right twice",
       kName,
       false,
       false,
       {kCtrlRight, kCtrlRight, 'X'},
       "ANA MARIA XOPEZ     "},
      {"Ctrl-Right from the last word: the end",
       kFull,
       false,
       false,
       {kCtrlRight, kCtrlRight, kCtrlRight, kCtrlRight, 'X'},
       kFull},
      {"Ctrl-Left: the word's start",
       kName,
       false,
       false,
       {kEnd, kCtrlLeft, 'X'},
       "ANA MARIA XOPEZ     "},
      {"Ctrl-Left over blanks to the word before",
       kName,
       false,
       false,
       {kCtrlRight, kCtrlRight, kCtrlLeft, 'X'},
       "ANA XARIA LOPEZ     "},
      {"Tab: the next multiple of 8", kName, false, false, {kTab, 'X'}, "ANA MARIX LOPEZ     "},
      {"Tab twice", kName, false, false, {kTab, kTab, 'X'}, "ANA MARIA LOPEZ X   "},
      {"Tab at most to the end, where typing is refused",
       kName,
       false,
       false,
       {kTab, kTab, kTab, 'X'},
       kName},
      {"Shift-Tab: the multiple of 8 before",
       kName,
       false,
       false,
       {kCtrlRight, kCtrlRight, kShiftTab, 'X'},
       "ANA MARIX LOPEZ     "},
      {"Shift-Tab stops at the start",
       kName,
       false,
       false,
       {kShiftTab, 'X'},
       "XNA MARIA LOPEZ     "},
      {"Backspace at the start deletes nothing", kName, false, false, {kBackspace}, kName},
      {"Backspace deletes before the cursor",
       kName,
       false,
       false,
       {kRight, kBackspace},
       "NA MARIA LOPEZ      "},
      {"Del deletes at the cursor",
       kName,
       false,
       false,
       {kCtrlRight, kDel},
       "ANA ARIA LOPEZ      "},
      {"Ctrl-End blanks from the cursor",
       kName,
       false,
       false,
       {kCtrlRight, kCtrlEnd},
       "ANA                 "},
      {"Ctrl-Home blanks the field, cursor at the start",
       kName,
       false,
       false,
       {kEnd, kCtrlHome, 'X'},
       "X                   "},
      {"insert pushes the rest right",
       kName,
       false,
       true,
       {kCtrlRight, 'X'},
       "ANA XMARIA LOPEZ    "},
      {"insert into a full field is refused", kFull, false, true, {'X'}, kFull},
      {"the data file's tab, line ends and end mark are refused",
       kName,
       false,
       false,
       {0x09, 0x0A, 0x0D, 0x1A},
       kName},
      {"a date takes digits over its blanks", "  /  ", true, false, {'1', '2', '2', '5'}, "12/25"},
      {"a date's slash is stepped over", "12/25", true, false, {kRight, kRight, '9'}, "12/95"},
      {"a date's slash is stepped over backwards",
       "12/25",
       true,
       false,
       {kRight, kRight, kLeft, '9'},
       "19/25"},
      {"a date refuses letters", "12/25", true, false, {'A'}, "12/25"},
      {"End in a date: after its last digit", "12/  ", true, false, {kEnd, '9'}, "12/9 "},
      {"Backspace in a date pulls the digits after over the slash",
       "12/25",
       true,
       false,
       {kRight, kRight, kBackspace},
       "12/5 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryEditor editor(c.text, c.numeric);
    // The result of type() is not looked at: a refused character shows as a text that did not
    // change.
    for (const KeyCode code : c.keys)
      if (!editor.edit(code)) editor.type(static_cast<unsigned char>(code), c.insert);
    EXPECT_EQ(editor.shown(), c.expected);
  }
}

// A false return has to mean that nothing was done, because the caller then treats the same code
// as a character or as a key of its own.
TEST(EntryEditor, OtherKeysAreNoEditingKeys) {
  EntryEditor editor(kName, false);
  for (const KeyCode code :
       {key::kEnter, key::kEsc, key::kUp, key::kDown, key::kIns, KeyCode{'A'}, key::kPgDn}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(editor.edit(code));
  }
  EXPECT_EQ(editor.shown(), kName);
  // Unchanged text alone would not prove this, since the editor reports changes separately from
  // what it shows.
  EXPECT_FALSE(editor.changed());
}

}  // namespace
}  // namespace forms
