// The key decoder against the byte sequences that real terminals send: one table per family of
// terminals, plus the lone Esc, terminal replies, broken sequences and UTF-8.
#include "platform/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.hpp"

namespace platform::terminal {
namespace {

namespace k = ::platform::key;

// Builds the expected event for an ordinary key, so that the tables below need to name only its
// code.
KeyEvent key_event(std::uint16_t code) {
  return {KeyEvent::Kind::kKey, code};
}
// Events of these kinds are told apart by their kind alone; the 0 merely fills the code field.
const KeyEvent kBreak{KeyEvent::Kind::kBreak, 0};
const KeyEvent kSuspend{KeyEvent::Kind::kSuspend, 0};
const KeyEvent kRefused{KeyEvent::Kind::kRefused, 0};
const KeyEvent kKitty{KeyEvent::Kind::kKittyReply, 0};
const KeyEvent kDa1{KeyEvent::Kind::kDeviceAttributes, 0};
const KeyEvent kNotifying{KeyEvent::Kind::kNotifyingTerminal, 0};
const KeyEvent kPasteStart{KeyEvent::Kind::kPasteStart, 0};
const KeyEvent kPasteEnd{KeyEvent::Kind::kPasteEnd, 0};
// The style number travels in the field that holds the code of a key, so a reply with style 12
// must arrive as the number 12 and not as two digits.
KeyEvent cursor_style(std::uint16_t style) {
  return {KeyEvent::Kind::kCursorStyleReply, style};
}

// One row of a table: what the terminal sends and every event that must come out, in order. An
// empty expected list demands silence, which is a stricter result than kRefused.
struct Case {
  const char* what;
  // A std::string rather than a C string, because input may contain a zero byte, as Ctrl-Space
  // does.
  std::string bytes;
  std::vector<KeyEvent> expected;
};

// Feeds the bytes as one read, then lets the silence pass, and collects every event.
std::vector<KeyEvent> decode(KeyDecoder& decoder, const std::string& bytes) {
  // The cast keeps bytes from 0x80 up in the range 128 to 255 where char is signed; UTF-8 input
  // depends on it.
  for (char c : bytes)
    decoder.feed(static_cast<std::uint8_t>(c));
  // A wait above 0 means that the decoder holds an undecided Esc, sequence or paste. Without the
  // timeout a trailing Esc would never become a key, and the state would leak into the next call
  // on the same decoder.
  if (decoder.wait_ms() > 0) decoder.timeout();
  std::vector<KeyEvent> events;
  // next() returns an empty optional once the queue is drained, so nothing is left over for a
  // later call.
  while (auto event = decoder.next())
    events.push_back(*event);
  return events;
}

// Turns the events into one line of text, so that a failed comparison prints both lists readably.
// An empty list gives an empty string, and the order of events counts.
std::string describe(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& event : events)
    text += platform::terminal::describe(event) + " ";
  return text;
}

// Each row gets a new decoder, so rows cannot influence each other; tests about leftover state put
// several sequences into one row or keep their own decoder.
void expect_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Adds the row's name to a failure, since the line number alone is the same for all rows.
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    EXPECT_EQ(describe(decode(decoder, c.bytes)), describe(c.expected));
  }
}

TEST(KeyDecoder, PlainKeysAndControlBytes) {
  // Several control bytes share a key: 0x08 and 0x7f are both Backspace, and LF, which is also
  // Ctrl-J, counts as Ctrl-Enter while CR is Enter. Break and suspend are events of their own
  // kind, not key codes. The zero byte is built with std::string(1, '\0') because the literal "\0"
  // would convert to an empty string.
  expect_table({
      {"Enter", "\r", {key_event(k::kEnter)}},
      {"Backspace 7f", "\x7f", {key_event(k::kBackspace)}},
      {"Backspace as Ctrl-H", "\x08", {key_event(k::kBackspace)}},
      {"Tab", "\t", {key_event(k::kTab)}},
      {"LF is Ctrl-Enter", "\n", {key_event(k::kCtrlEnter)}},
      {"Ctrl-Space", std::string(1, '\0'), {key_event(k::kCtrlSpace)}},
      {"Ctrl-A", "\x01", {key_event(k::ctrl('A'))}},
      {"Ctrl-Q arrives", "\x11", {key_event(k::ctrl('Q'))}},
      {"Ctrl-S arrives", "\x13", {key_event(k::ctrl('S'))}},
      {"Ctrl-C is Ctrl-Break", "\x03", {kBreak}},
      {"Ctrl-Z stops the program", "\x1a", {kSuspend}},
      {"Ctrl-backslash has no key", "\x1c", {}},
      {"letters and digits",
       "aZ5 ",
       {key_event('a'), key_event('Z'), key_event('5'), key_event(' ')}},
  });
}

TEST(KeyDecoder, XtermAndVte) {
  // The second parameter is 1 plus the modifier bits: Shift 1, Alt 2, Ctrl 4, Super 8. In
  // "\x1b[1;5H" 5 - 1 = 4 is Ctrl, so Home becomes Ctrl-Home; 6 - 1 = 5 adds Shift, which is
  // ignored beside Ctrl; 9 - 1 = 8 is Super, which yields nothing. Literals such as "\x1b" "a" are
  // split because a hex escape would otherwise take the letter a as another digit.
  expect_table({
      {"Up", "\x1b[A", {key_event(k::kUp)}},
      {"Down", "\x1b[B", {key_event(k::kDown)}},
      {"Right", "\x1b[C", {key_event(k::kRight)}},
      {"Left", "\x1b[D", {key_event(k::kLeft)}},
      {"Home", "\x1b[H", {key_event(k::kHome)}},
      {"End", "\x1b[F", {key_event(k::kEnd)}},
      {"PgUp", "\x1b[5~", {key_event(k::kPgUp)}},
      {"PgDn", "\x1b[6~", {key_event(k::kPgDn)}},
      {"Ins", "\x1b[2~", {key_event(k::kIns)}},
      {"Del", "\x1b[3~", {key_event(k::kDel)}},
      {"Shift-Tab", "\x1b[Z", {key_event(k::kShiftTab)}},
      {"Ctrl-Home", "\x1b[1;5H", {key_event(k::kCtrlHome)}},
      {"Ctrl-End", "\x1b[1;5F", {key_event(k::kCtrlEnd)}},
      {"Ctrl-PgUp", "\x1b[5;5~", {key_event(k::kCtrlPgUp)}},
      {"Ctrl-PgDn", "\x1b[6;5~", {key_event(k::kCtrlPgDn)}},
      {"Ctrl-Left", "\x1b[1;5D", {key_event(k::kCtrlLeft)}},
      {"Ctrl-Right", "\x1b[1;5C", {key_event(k::kCtrlRight)}},
      {"Shift-Up is Up", "\x1b[1;2A", {key_event(k::kUp)}},
      {"F1 SS3", "\x1bOP", {key_event(k::f(1))}},
      {"F4 SS3", "\x1bOS", {key_event(k::f(4))}},
      {"F5", "\x1b[15~", {key_event(k::f(5))}},
      {"F10", "\x1b[21~", {key_event(k::f(10))}},
      {"Shift-F1", "\x1b[1;2P", {key_event(k::kShiftF1)}},
      {"Ctrl-F1 has no code", "\x1b[1;5P", {}},
      {"Up in application mode", "\x1bOA", {key_event(k::kUp)}},
      {"keypad Enter in application mode", "\x1bOM", {key_event(k::kEnter)}},
      {"keypad 7 in application mode", "\x1bOw", {key_event('7')}},
      {"old xterm Shift-F1", "\x1bO2P", {key_event(k::kShiftF1)}},
      {"Alt-a with metaSendsEscape",
       "\x1b"
       "a",
       {key_event(k::alt('A'))}},
      {"Ctrl-Shift-Home is Ctrl-Home", "\x1b[1;6H", {key_event(k::kCtrlHome)}},
      {"Super-Home has no code", "\x1b[1;9H", {}},
  });
}

TEST(KeyDecoder, XtermModifyOtherKeys) {
  // The form is 27, then 1 plus the modifier bits, then the character code. In "\x1b[27;5;97~" 5 -
  // 1 = 4 is Ctrl and 97 is 'a', which gives ctrl('A'). The results must agree with the plain
  // control bytes: code 106 is 'j', so Ctrl-J becomes Ctrl-Enter just as the LF byte does, and
  // Ctrl-C and Ctrl-Z stay break and suspend.
  expect_table({
      {"Shift-Esc", "\x1b[27;2;27~", {key_event(k::kShiftEsc)}},
      {"Ctrl-Esc", "\x1b[27;5;27~", {key_event(k::kCtrlEsc)}},
      {"Shift-Enter", "\x1b[27;2;13~", {key_event(k::kShiftEnter)}},
      {"Ctrl-Enter", "\x1b[27;5;13~", {key_event(k::kCtrlEnter)}},
      {"Shift-Backspace", "\x1b[27;2;127~", {key_event(k::kShiftBackspace)}},
      {"Shift-Space is a space, as every other terminal sends it",
       "\x1b[27;2;32~",
       {key_event(' ')}},
      {"Ctrl-Space", "\x1b[27;5;32~", {key_event(k::kCtrlSpace)}},
      {"Ctrl-A", "\x1b[27;5;97~", {key_event(k::ctrl('A'))}},
      {"Ctrl-J is Ctrl-Enter", "\x1b[27;5;106~", {key_event(k::kCtrlEnter)}},
      {"Ctrl-C is Ctrl-Break", "\x1b[27;5;99~", {kBreak}},
      {"Ctrl-Z stops the program", "\x1b[27;5;122~", {kSuspend}},
      {"Shift-A is the letter", "\x1b[27;2;65~", {key_event('A')}},
      {"Alt-a", "\x1b[27;3;97~", {key_event(k::alt('A'))}},
  });
}

TEST(KeyDecoder, Kitty) {
  // Here the character code comes first and the modifiers second. Lock keys add bits too: 69 - 1 =
  // 68 is 64 for Caps Lock plus 4 for Ctrl, and the 64 must be masked out before a key is chosen.
  // A colon starts a sub-parameter: in "97:65" only the 97 decides the key, and in "5:3" the 3
  // marks a release, which must stay silent or each key would count twice, while "5:2" is a repeat
  // and counts.
  expect_table({
      {"Esc", "\x1b[27u", {key_event(k::kEsc)}},
      {"Shift-Esc", "\x1b[27;2u", {key_event(k::kShiftEsc)}},
      {"Ctrl-Esc", "\x1b[27;5u", {key_event(k::kCtrlEsc)}},
      {"Ctrl-Enter", "\x1b[13;5u", {key_event(k::kCtrlEnter)}},
      {"Shift-Enter", "\x1b[13;2u", {key_event(k::kShiftEnter)}},
      {"Shift-Backspace", "\x1b[127;2u", {key_event(k::kShiftBackspace)}},
      {"Shift-Tab", "\x1b[9;2u", {key_event(k::kShiftTab)}},
      {"Ctrl-Space", "\x1b[32;5u", {key_event(k::kCtrlSpace)}},
      {"Ctrl-A", "\x1b[97;5u", {key_event(k::ctrl('A'))}},
      {"Ctrl-Q", "\x1b[113;5u", {key_event(k::ctrl('Q'))}},
      {"Ctrl-C is Ctrl-Break", "\x1b[99;5u", {kBreak}},
      {"Ctrl-Z stops the program", "\x1b[122;5u", {kSuspend}},
      {"Ctrl-Pause is Ctrl-Break", "\x1b[57362;5u", {kBreak}},
      {"Alt-a", "\x1b[97;3u", {key_event(k::alt('A'))}},
      {"Caps Lock does not change Ctrl-A", "\x1b[97;69u", {key_event(k::ctrl('A'))}},
      {"keypad Enter", "\x1b[57414u", {key_event(k::kEnter)}},
      {"keypad Up", "\x1b[57419u", {key_event(k::kUp)}},
      {"keypad Home", "\x1b[57423u", {key_event(k::kHome)}},
      {"keypad Ctrl-Home", "\x1b[57423;5u", {key_event(k::kCtrlHome)}},
      {"keypad 5", "\x1b[57404u", {key_event('5')}},
      {"keypad Del", "\x1b[57426u", {key_event(k::kDel)}},
      {"F1 as CSI P", "\x1b[P", {key_event(k::f(1))}},
      {"shifted-key sub-parameter", "\x1b[97:65;5u", {key_event(k::ctrl('A'))}},
      {"key release is no key", "\x1b[97;5:3u", {}},
      {"key repeat is a key", "\x1b[97;5:2u", {key_event(k::ctrl('A'))}},
  });
}

TEST(KeyDecoder, LinuxConsoleRxvtAndTmux) {
  // The Linux console sends a second '[' before the letter, so that '[' must not be taken as the
  // final byte. In rxvt the last byte carries the modifier: '~' plain, '^' Ctrl, '$' Shift.
  // Elsewhere '$' is an intermediate byte with more to follow, so the row with a trailing 'x'
  // checks that "\x1b[7$" ends right there and does not swallow the next key.
  expect_table({
      {"console F1", "\x1b[[A", {key_event(k::f(1))}},
      {"console F5", "\x1b[[E", {key_event(k::f(5))}},
      {"console Home", "\x1b[1~", {key_event(k::kHome)}},
      {"console End", "\x1b[4~", {key_event(k::kEnd)}},
      {"console Shift-F1", "\x1b[23~", {key_event(k::kShiftF1)}},
      {"console Shift-F1 (other keymap)", "\x1b[25~", {key_event(k::kShiftF1)}},
      {"console Shift-Tab as Esc Tab", "\x1b\t", {key_event(k::kShiftTab)}},
      {"rxvt Home", "\x1b[7~", {key_event(k::kHome)}},
      {"rxvt End", "\x1b[8~", {key_event(k::kEnd)}},
      {"rxvt Ctrl-Home", "\x1b[7^", {key_event(k::kCtrlHome)}},
      {"rxvt Ctrl-End", "\x1b[8^", {key_event(k::kCtrlEnd)}},
      {"rxvt Ctrl-PgUp", "\x1b[5^", {key_event(k::kCtrlPgUp)}},
      {"rxvt Ctrl-PgDn", "\x1b[6^", {key_event(k::kCtrlPgDn)}},
      {"rxvt Ctrl-Left", "\x1bOd", {key_event(k::kCtrlLeft)}},
      {"rxvt Ctrl-Right", "\x1bOc", {key_event(k::kCtrlRight)}},
      {"rxvt Shift-Home is Home", "\x1b[7$", {key_event(k::kHome)}},
      {"rxvt Shift-Home then a key", "\x1b[7$x", {key_event(k::kHome), key_event('x')}},
      {"rxvt F1", "\x1b[11~", {key_event(k::f(1))}},
      {"rxvt Shift-Up is Up", "\x1b[a", {key_event(k::kUp)}},
      {"tmux keypad Enter (LF)", "\n", {key_event(k::kCtrlEnter)}},
  });
}

TEST(KeyDecoder, SubstitutesForKeysTerminalsCannotSend) {
  // The substitution belongs to the key and not to its encoding: Alt-X gives Shift-Esc both as an
  // Esc prefix and in the kitty form, and Alt-0 gives F10 both as a prefix and with
  // modifyOtherKeys. The digits run from 1 for F1 to 0 for F10, so 0 needs its own case.
  expect_table({
      {"Alt-X for Shift-Esc", "\x1bx", {key_event(k::kShiftEsc)}},
      {"Alt-Shift-X for Shift-Esc", "\x1bX", {key_event(k::kShiftEsc)}},
      {"Alt-Q for Ctrl-Esc", "\x1bq", {key_event(k::kCtrlEsc)}},
      {"Alt-1 for F1",
       "\x1b"
       "1",
       {key_event(k::f(1))}},
      {"Alt-0 for F10",
       "\x1b"
       "0",
       {key_event(k::f(10))}},
      {"Alt-X in kitty", "\x1b[120;3u", {key_event(k::kShiftEsc)}},
      {"Alt-0 with modifyOtherKeys", "\x1b[27;3;48~", {key_event(k::f(10))}},
      {"Alt-PgUp for Ctrl-PgUp", "\x1b[5;3~", {key_event(k::kCtrlPgUp)}},
      {"Alt-PgDn for Ctrl-PgDn", "\x1b[6;3~", {key_event(k::kCtrlPgDn)}},
  });
}

TEST(KeyDecoder, RepliesAreNoKeys) {
  // Replies arrive in the same stream as keys, so a reply that means nothing to the program must
  // still be consumed to its end. The '?' is what separates the reply "\x1b[?0u" from a kitty key.
  // In the OSC 99 answer "p=?" counts only in the fields before the second semicolon;
  // "i=1:p=body;p=?" has it in the payload and is ignored. The name kitty counts only after ">|",
  // not anywhere in a DCS.
  expect_table({
      {"DA1", "\x1b[?64;1;2;6;22c", {kDa1}},
      {"kitty flags", "\x1b[?0u", {kKitty}},
      {"kitty then DA1", "\x1b[?1u\x1b[?62c", {kKitty, kDa1}},
      {"DECRQM", "\x1b[?2026;2$y", {}},
      {"DA2", "\x1b[>41;379;0c", {}},
      {"OSC ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07", {}},
      {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
      {"DCS", "\x1bP1$r0m\x1b\\", {}},
      {"kitty's XTVERSION", "\x1bP>|kitty(0.26.5)\x1b\\", {kNotifying}},
      {"xterm's XTVERSION", "\x1bP>|XTerm(379)\x1b\\", {}},
      {"tmux's XTVERSION", "\x1bP>|tmux 3.3a\x1b\\", {}},
      {"the OSC 99 query answered",
       "\x1b]99;i=agendor9:p=?;a=focus,report:p=title,body\x1b\\",
       {kNotifying}},
      {"the OSC 99 query answered, ended by BEL", "\x1b]99;i=1:p=?;p=title\x07", {kNotifying}},
      {"an OSC 99 notification is no answer", "\x1b]99;i=1:p=body;p=?\x1b\\", {}},
      {"another OSC", "\x1b]11;p=?\x1b\\", {}},
      {"a DCS that only holds kitty", "\x1bPkitty\x1b\\", {}},
      {"reply between keys",
       "a\x1b[?62c"
       "b",
       {key_event('a'), kDa1, key_event('b')}},
  });
}

TEST(KeyDecoder, BrokenAndUnknownSequencesAreSwallowedWhole) {
  // The trailing 'x' and the keys that follow show where reading resumes. An overlong sequence is
  // discarded up to its final byte, so no '1' leaks out as typed text. A new Esc abandons the old
  // sequence and starts another, and a control byte such as CR abandons it but still acts as its
  // own key. Esc before a UTF-8 character removes the whole character, not just its first byte.
  expect_table({
      {"unknown final", "\x1b[5z", {}},
      {"unknown tilde number", "\x1b[99~", {}},
      {"overlong parameters", "\x1b[" + std::string(200, '1') + "~x", {key_event('x')}},
      {"sequence cut by a new Esc", "\x1b[1;\x1b[A", {key_event(k::kUp)}},
      {"unfinished sequence dropped at the silence", "\x1b[1;5", {}},
      {"control byte inside a sequence", "\x1b[1\r", {key_event(k::kEnter)}},
      {"intermediate byte", "\x1b[0 q", {}},
      {"Alt with Enter has no code", "\x1b\r", {}},
      {"Alt with a UTF-8 character", "\x1b\xc3\xb1", {}},
      {"mouse report", "\x1b[<0;10;5M", {}},
  });
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  // Two failures differ: a valid character that code page 437 lacks gives kRefused, while
  // malformed bytes, surrogates and C1 controls give nothing. For "\xc3\xb1" the low bits are 0x03
  // and 0x31, and 0x03 * 64 + 0x31 = 0xF1, the n with tilde, which becomes 0xA4. When a byte
  // breaks a character off, that byte is read again on its own, so the 'a' after "\xc3" survives.
  expect_table({
      {"n tilde is A4", "\xc3\xb1", {key_event(0xA4)}},
      {"e acute is 82", "\xc3\xa9", {key_event(0x82)}},
      {"sharp s is E1", "\xc3\x9f", {key_event(0xE1)}},
      {"box drawing", "\xe2\x95\x90", {key_event(0xCD)}},
      {"euro sign is refused", "\xe2\x82\xac", {kRefused}},
      {"emoji is refused", "\xf0\x9f\x98\x80", {kRefused}},
      {"stray continuation byte",
       "\x80"
       "a",
       {key_event('a')}},
      {"cut character",
       "\xc3"
       "a",
       {key_event('a')}},
      {"overlong lead C0", "\xc0\xaf", {}},
      {"C1 control", "\xc2\x85", {}},
      {"surrogate", "\xed\xa0\x80", {}},
  });
}

TEST(KeyDecoder, LoneEscWaitsForTheSilence) {
  KeyDecoder decoder;
  decoder.feed(0x1B);
  // Esc is both a key and the first byte of every sequence, so no event may appear until more
  // bytes or silence decide which it is.
  EXPECT_FALSE(decoder.has_event());
  EXPECT_EQ(decoder.wait_ms(), KeyDecoder::kEscWaitMs);
  decoder.timeout();
  EXPECT_EQ(decoder.next(), key_event(k::kEsc));
  // With nothing pending the wait is 0, which decode() relies on to skip the timeout.
  EXPECT_EQ(decoder.wait_ms(), 0);

  // Esc pressed twice quickly is two Esc keys, never Alt-Esc.
  EXPECT_EQ(describe(decode(decoder, "\x1b\x1b")),
            describe({key_event(k::kEsc), key_event(k::kEsc)}));

  // An unfinished sequence waits longer than a lone Esc, then vanishes.
  decoder.feed(0x1B);
  decoder.feed('[');
  // A '[' after Esc proves that a sequence has begun, so the longer limit applies and slow input
  // is not torn apart.
  EXPECT_EQ(decoder.wait_ms(), KeyDecoder::kSequenceWaitMs);
  decoder.timeout();
  // Neither an Esc nor a '[' comes out of the dropped sequence.
  EXPECT_FALSE(decoder.has_event());

  // Esc then a key after the silence are two keys.
  decoder.feed(0x1B);
  // The timeout settles the Esc first. Without it the 'x' would join the Esc as Alt-X and come out
  // as Shift-Esc.
  decoder.timeout();
  decoder.feed('x');
  EXPECT_EQ(describe(decode(decoder, "")), describe({key_event(k::kEsc), key_event('x')}));
}

TEST(KeyDecoder, HeldModifiersOfTheLinuxConsole) {
  // The console sends the same bytes with or without some modifiers, so the modifier state has to
  // come from outside the byte stream; this row type adds it.
  struct HeldCase {
    const char* what;
    // A bit value such as kShiftBit, not the 1-plus-bits number that sequences carry as a
    // parameter.
    unsigned held;
    std::string bytes;
    std::vector<KeyEvent> expected;
  };
  // A held modifier may only refine keys that have a modified code. Letters already arrive in
  // their final case, so Shift must not raise the 'a' that Caps Lock made small. Shift-Space gives
  // kShiftSpace here, although the same key reported by a kitty or modifyOtherKeys sequence gives
  // a plain space.
  const std::vector<HeldCase> cases = {
      {"Shift-Esc", kShiftBit, "\x1b", {key_event(k::kShiftEsc)}},
      {"Ctrl-Enter", kCtrlBit, "\r", {key_event(k::kCtrlEnter)}},
      {"Shift-Enter", kShiftBit, "\r", {key_event(k::kShiftEnter)}},
      {"Shift-Tab", kShiftBit, "\t", {key_event(k::kShiftTab)}},
      {"Shift-Backspace", kShiftBit, "\x7f", {key_event(k::kShiftBackspace)}},
      {"Shift-Space", kShiftBit, " ", {key_event(k::kShiftSpace)}},
      {"Ctrl-Home", kCtrlBit, "\x1b[1~", {key_event(k::kCtrlHome)}},
      {"Ctrl-PgDn", kCtrlBit, "\x1b[6~", {key_event(k::kCtrlPgDn)}},
      {"Ctrl-Left", kCtrlBit, "\x1b[D", {key_event(k::kCtrlLeft)}},
      {"Shift-F1", kShiftBit, "\x1b[[A", {key_event(k::kShiftF1)}},
      {"Shift with a letter is the letter", kShiftBit, "A", {key_event('A')}},
      {"Shift with a small letter (Caps Lock) stays small", kShiftBit, "a", {key_event('a')}},
      {"Alt held adds nothing to Enter", kAltBit, "\r", {key_event(k::kEnter)}},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    // The state is set before any byte is fed, so it is in force when the key is decoded.
    decoder.set_held_modifiers(c.held);
    EXPECT_EQ(describe(decode(decoder, c.bytes)), describe(c.expected));
  }
}

// What terminals send beyond the single keys: Shift-Space, Alt as an Esc before a whole
// sequence, decomposed text, overlong UTF-8, bracketed paste and the cursor-style reply.
TEST(KeyDecoder, KeysAsTerminalsSendThemInText) {
  // A second Esc is ambiguous: before '[' or 'O' the first one means Alt, but in "\x1b\x1bx" the
  // first is a key and the second makes Alt-X. A combining accent replaces the letter before it if
  // code page 437 has the pair: 'n' and U+0303 become 0xA4, else the letter stays and the accent
  // is refused. Overlong UTF-8 is dropped: "\xe0\x80\xaf" would be a slash, while "\xe0\xa0\x80"
  // is U+0800, the first to need three bytes. Within a paste, control bytes are refused instead of
  // acting as keys.
  expect_table({
      {"kitty Shift-Space", "\x1b[32;2u", {key_event(' ')}},
      {"Alt-PgDn as Esc prefix stands in for Ctrl-PgDn", "\x1b\x1b[6~", {key_event(k::kCtrlPgDn)}},
      {"Alt-PgUp as Esc prefix", "\x1b\x1b[5~", {key_event(k::kCtrlPgUp)}},
      {"Alt-Up is Up", "\x1b\x1b[A", {key_event(k::kUp)}},
      {"Alt-F1 (SS3) has no code", "\x1b\x1bOP", {}},
      {"Alt-F10 has no code", "\x1b\x1b[21~", {}},
      {"Alt-Ctrl-Left has no code", "\x1b\x1b[1;5D", {}},
      {"Esc, then Alt-X", "\x1b\x1bx", {key_event(k::kEsc), key_event(k::kShiftEsc)}},
      {"three Esc bytes are three Esc keys",
       "\x1b\x1b\x1b",
       {key_event(k::kEsc), key_event(k::kEsc), key_event(k::kEsc)}},
      {"a reply after Esc is still a reply", "\x1b\x1b[?62c", {kDa1}},
      {"n with a combining tilde", "n\xcc\x83", {key_event(0xA4)}},
      {"N with a combining tilde", "N\xcc\x83", {key_event(0xA5)}},
      {"a with a combining acute",
       "ma\xcc\x81s",
       {key_event('m'), key_event(0xA0), key_event('s')}},
      {"u with a combining diaeresis", "u\xcc\x88", {key_event(0x81)}},
      {"C with a combining cedilla", "C\xcc\xa7", {key_event(0x80)}},
      {"E with a combining acute", "E\xcc\x81", {key_event(0x90)}},
      {"no precomposed form in code page 437", "n\xcc\x81", {key_event('n'), kRefused}},
      {"an accent alone", "\xcc\x83", {kRefused}},
      {"an accent after a key", "\r\xcc\x83", {key_event(k::kEnter), kRefused}},
      {"overlong 2 bytes",
       "\xc1\xbf"
       "a",
       {key_event('a')}},
      {"overlong 3 bytes of a slash",
       "\xe0\x80\xaf"
       "a",
       {key_event('a')}},
      {"overlong 3 bytes of U+00A0", "\xe0\x82\xa0", {}},
      {"overlong 4 bytes of U+00F1", "\xf0\x80\x83\xb1", {}},
      {"overlong 4 bytes of U+FFFF", "\xf0\x8f\xbf\xbf", {}},
      {"past Unicode",
       "\xf5\x80\x80\x80"
       "a",
       {key_event('a')}},
      {"shortest 3 bytes", "\xe0\xa0\x80", {kRefused}},
      {"pasted text with a tab and line ends",
       "\x1b[200~ab\tc\r\n\x1b[201~",
       {kPasteStart, key_event('a'), key_event('b'), kRefused, key_event('c'), kRefused, kRefused,
        kPasteEnd}},
      {"Ctrl-C, Ctrl-Z and LF pasted are text, Enter after the paste a key",
       "\x1b[200~\x03\x1a\n\x1b[201~\r",
       {kPasteStart, kRefused, kRefused, kRefused, kPasteEnd, key_event(k::kEnter)}},
      {"a paste whose end marker never comes ends at the silence",
       "\x1b[200~a",
       {kPasteStart, key_event('a'), kPasteEnd}},
      {"pasted UTF-8 and decomposed text",
       "\x1b[200~\xc3\xb1n\xcc\x83 \x1b[201~",
       {kPasteStart, key_event(0xA4), key_event(0xA4), key_event(' '), kPasteEnd}},
      {"cursor style reply", "\x1bP1$r4 q\x1b\\", {cursor_style(4)}},
      {"cursor style reply, default", "\x1bP1$r0 q\x1b\\", {cursor_style(0)}},
      {"cursor style not known", "\x1bP0$r\x1b\\", {}},
      {"another status reply", "\x1bP1$r0m\x1b\\", {}},
      {"a DCS too long for a reply", "\x1bP1$r" + std::string(300, '1') + " q\x1b\\", {}},
  });
}

// Every function key in each form terminals send it, each modifier with it: only F1 has a
// shifted code on the PC, and no F key one with Ctrl or Alt.
TEST(KeyDecoder, EveryFunctionKeyInEveryForm) {
  // Indexed by n - 1. The numbers are not consecutive, since 16 is skipped between F5 and F6, so
  // they cannot be computed from n.
  const char* const tilde_numbers[] = {"11", "12", "13", "14", "15", "17", "18", "19", "20", "21"};
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(testing::Message() << "F" << n);
    const std::string number = tilde_numbers[n - 1];
    // For F2 to F10 the list is empty: Shift must silence the key, not fall back to the plain key
    // as it does for Up.
    const std::vector<KeyEvent> shifted =
        n == 1 ? std::vector{key_event(k::kShiftF1)} : std::vector<KeyEvent>{};
    std::vector<Case> cases = {
        {"CSI n ~", "\x1b[" + number + "~", {key_event(k::f(n))}},
        {"Shift", "\x1b[" + number + ";2~", shifted},
        {"Ctrl", "\x1b[" + number + ";5~", {}},
        {"Alt", "\x1b[" + number + ";3~", {}},
    };
    // The SS3 form covers F1 to F4 with the final bytes P to S; for n = 4, 'P' + 3 is 'S'.
    if (n <= 4) {
      const std::string final_byte(1, static_cast<char>('P' + n - 1));
      cases.push_back({"SS3", "\x1bO" + final_byte, {key_event(k::f(n))}});
      // With a modifier the letter form changes from SS3 to CSI, and the leading 1 only holds the
      // place of the first parameter.
      cases.push_back({"CSI with Shift", "\x1b[1;2" + final_byte, shifted});
    }
    // The console's own form goes one key further, with A to E for F1 to F5; for n = 5, 'A' + 4 is
    // 'E'.
    if (n <= 5) {
      const std::string final_byte(1, static_cast<char>('A' + n - 1));
      cases.push_back({"Linux console", "\x1b[[" + final_byte, {key_event(k::f(n))}});
    }
    expect_table(cases);
  }
}

// The keypad in application mode (SS3) and in the kitty protocol's own codes.
TEST(KeyDecoder, EveryKeypadKey) {
  // The two strings are paired by position and must keep the same length, because the loop indexes
  // both by the first one's size. For example 'w' stands at index 14, where the second string has
  // '7'.
  const std::string ss3_finals = "jklmnoXpqrstuvwxy";
  const std::string ss3_characters = "*+,-./=0123456789";
  for (std::size_t i = 0; i < ss3_finals.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "SS3 " << ss3_finals[i]);
    KeyDecoder decoder;
    // The explicit std::string makes + append the final byte; with a bare literal, adding a char
    // would move the pointer instead.
    EXPECT_EQ(describe(decode(decoder, std::string("\x1bO") + ss3_finals[i])),
              describe({key_event(static_cast<std::uint16_t>(ss3_characters[i]))}));
  }
  // KP_0 (57399) to KP_BEGIN (57427), in the protocol's order.
  const std::vector<std::vector<KeyEvent>> kitty = {{key_event('0')},
                                                    {key_event('1')},
                                                    {key_event('2')},
                                                    {key_event('3')},
                                                    {key_event('4')},
                                                    {key_event('5')},
                                                    {key_event('6')},
                                                    {key_event('7')},
                                                    {key_event('8')},
                                                    {key_event('9')},
                                                    {key_event('.')},
                                                    {key_event('/')},
                                                    {key_event('*')},
                                                    {key_event('-')},
                                                    {key_event('+')},
                                                    {key_event(k::kEnter)},
                                                    {key_event('=')},
                                                    {key_event(',')},
                                                    {key_event(k::kLeft)},
                                                    {key_event(k::kRight)},
                                                    {key_event(k::kUp)},
                                                    {key_event(k::kDown)},
                                                    {key_event(k::kPgUp)},
                                                    {key_event(k::kPgDn)},
                                                    {key_event(k::kHome)},
                                                    {key_event(k::kEnd)},
                                                    {key_event(k::kIns)},
                                                    {key_event(k::kDel)},
                                                    {}};
  // The code is 57399 plus the index, so inserting or removing a row shifts all later ones. Index
  // 15 gives 57414, keypad Enter; the last index, 28, gives 57427, which has no key and must stay
  // silent.
  for (std::size_t i = 0; i < kitty.size(); ++i) {
    const std::string code = std::to_string(57399 + i);
    SCOPED_TRACE(code);
    KeyDecoder decoder;
    EXPECT_EQ(describe(decode(decoder, "\x1b[" + code + "u")), describe(kitty[i]));
  }
  // The codes just outside the block, 57398 and 57428, must yield nothing; an off-by-one in the
  // range check would turn them into a neighbouring keypad key or read past a table.
  KeyDecoder before_the_keypad;
  EXPECT_EQ(describe(decode(before_the_keypad, "\x1b[57398u")), describe({}));
  KeyDecoder after_the_keypad;
  EXPECT_EQ(describe(decode(after_the_keypad, "\x1b[57428u")), describe({}));
}

// The ends of the ranges that the rules name: the letters a to z with Ctrl, Shift and Alt, the
// digits with Alt, the characters that UTF-8 and code page 437 have.
TEST(KeyDecoder, TheEndsOfEachRange) {
  // Each row sits on a limit or one step beyond it. Ctrl-Y is the last letter that is a key
  // because Ctrl-Z suspends. Ctrl with '@' or '[' equals the control bytes 0 and 27, hence
  // Ctrl-Space and Esc. 57343 is 0xDFFF and is refused like a character without a code, while
  // 57344 is 0xE000, where the private area begins and unknown codes stay silent. A cursor style
  // may have one or two digits; a third makes the reply invalid.
  expect_table({
      {"Ctrl-Y byte, the last letter with a code", "\x19", {key_event(k::ctrl('Y'))}},
      {"kitty Ctrl-y", "\x1b[121;5u", {key_event(k::ctrl('Y'))}},
      {"kitty Ctrl-Shift-A", "\x1b[65;6u", {key_event(k::ctrl('A'))}},
      {"kitty Ctrl-Shift-Z stops the program", "\x1b[90;6u", {kSuspend}},
      {"kitty Ctrl-[ is Esc", "\x1b[91;5u", {key_event(k::kEsc)}},
      {"kitty Ctrl-@ is Ctrl-Space", "\x1b[64;5u", {key_event(k::kCtrlSpace)}},
      {"kitty Ctrl-1 has no code", "\x1b[49;5u", {}},
      {"kitty Shift-a", "\x1b[97;2u", {key_event('A')}},
      {"kitty Shift-z", "\x1b[122;2u", {key_event('Z')}},
      {"Alt-a",
       "\x1b"
       "a",
       {key_event(k::alt('A'))}},
      {"Alt-z", "\x1bz", {key_event(k::alt('Z'))}},
      {"Alt-A",
       "\x1b"
       "A",
       {key_event(k::alt('A'))}},
      {"Alt-Z", "\x1bZ", {key_event(k::alt('Z'))}},
      {"Alt-9 for F9",
       "\x1b"
       "9",
       {key_event(k::f(9))}},
      {"kitty Alt-z", "\x1b[122;3u", {key_event(k::alt('Z'))}},
      {"no-break space", "\xc2\xa0", {key_event(0xFF)}},
      {"the last surrogate", "\xed\xbf\xbf", {}},
      {"the last code point has no code page 437 form", "\xf4\x8f\xbf\xbf", {kRefused}},
      {"the highest lead byte, past Unicode", "\xf7\xbf\xbf\xbfx", {key_event('x')}},
      {"kitty: the last code before the private area", "\x1b[57343u", {kRefused}},
      {"kitty: the first private code", "\x1b[57344u", {}},
      {"a two-digit cursor style", "\x1bP1$r12 q\x1b\\", {cursor_style(12)}},
      {"a three-digit cursor style", "\x1bP1$r123 q\x1b\\", {}},
      {"cursor style 9", "\x1bP1$r9 q\x1b\\", {cursor_style(9)}},
  });
}

// What one sequence leaves behind never changes the next: each is read afresh after a key, a
// reply, a string, a broken sequence or a character.
TEST(KeyDecoder, EachSequenceIsReadAfresh) {
  // The second part of each row would change if state were left behind. In the row with "\x1bP1$r"
  // and then "\x1bP4 q", a buffer that was not cleared would join into "1$r4 q" and pass for a
  // cursor-style reply. The 80 semicolons before 'H' check that a sequence too long to store is
  // not judged by its stored start, which would be Home. After 'e' has taken one accent the result
  // 0x82 takes no second, so the next accent is refused.
  expect_table({
      {"console F1, then a key", "\x1b[[Ax", {key_event(k::f(1)), key_event('x')}},
      {"console: a byte that is no F key ends the sequence", "\x1b[[Fx", {key_event('x')}},
      {"SS3 F1, then a key", "\x1bOPx", {key_event(k::f(1)), key_event('x')}},
      {"SS3 broken by Enter", "\x1bO\rx", {key_event(k::kEnter), key_event('x')}},
      {"CSI broken by Enter, then a key", "\x1b[1\rx", {key_event(k::kEnter), key_event('x')}},
      {"OSC ended by BEL, then a key", "\x1b]0;t\x07x", {key_event('x')}},
      {"OSC cut by Esc x: Alt-X", "\x1b]0;t\x1bx", {key_event(k::kShiftEsc)}},
      {"an intermediate byte's sequence, then Up", "\x1b[0 q\x1b[A", {key_event(k::kUp)}},
      {"an overlong sequence, then Up",
       "\x1b[" + std::string(70, '1') + "~\x1b[A",
       {key_event(k::kUp)}},
      {"Alt-PgUp, then PgUp", "\x1b\x1b[5~\x1b[5~", {key_event(k::kCtrlPgUp), key_event(k::kPgUp)}},
      {"Alt with a UTF-8 character, then the character", "\x1b\xc3\xb1\xc3\xb1", {key_event(0xA4)}},
      {"an OSC after a DCS is no cursor-style reply", "\x1bPzz\x1b\\\x1b]1$r4 q\x1b\\", {}},
      {"a DCS after an unknown one starts empty", "\x1bP1$r\x1b\\\x1bP4 q\x1b\\", {}},
      {"an accent after a key that followed a letter",
       "n\x1b[A\xcc\x83",
       {key_event('n'), key_event(k::kUp), kRefused}},
      {"an accent after Ctrl-Break", "n\x03\xcc\x83", {key_event('n'), kBreak, kRefused}},
      {"a second accent on a composed letter", "e\xcc\x81\xcc\x81", {key_event(0x82), kRefused}},
      {"a cut character: what follows its breaking byte is no character",
       "\xc3x\xb1",
       {key_event('x')}},
      {"a stray continuation byte after a character", "\xc3\xb1\xb1", {key_event(0xA4)}},
      {"F8 leads nothing", "\xf8\x90\x80\x80", {}},
      {"an overlong sequence is dropped also where its start makes a key",
       "\x1b[" + std::string(80, ';') + "H",
       {}},
      {"the intermediate byte /", "\x1b[1/A", {}},
      {"SS3 with the parameter 0 is the plain key", "\x1bO0P", {key_event(k::f(1))}},
      {"SS3 with an unknown final byte", "\x1bO~", {}},
      {"a cursor style that is no number", "\x1bP1$r4x q\x1b\\", {}},
      {"an APC after a DCS is no reply", "\x1bP1$r\x1b\\\x1b_1$r4 q\x1b\\", {}},
      {"a PM string is no keys", "\x1b^abc\x1b\\x", {key_event('x')}},
      {"SS3 with the final byte @", "\x1bO@", {}},
  });
  // A paste whose end never came is over at the silence: Enter is a key again.
  KeyDecoder decoder;
  // The end marker is missing, so the timeout inside decode() supplies kPasteEnd; whoever handles
  // a paste can count on a matching end.
  EXPECT_EQ(describe(decode(decoder, "\x1b[200~a")),
            describe({kPasteStart, key_event('a'), kPasteEnd}));
  // The same decoder goes on. Were it still in the paste, this CR would be refused as pasted text.
  EXPECT_EQ(describe(decode(decoder, "\r")), describe({key_event(k::kEnter)}));
}

// Keys with modifiers the PC has no code for, lock keys, and the forms only some terminals use.
TEST(KeyDecoder, ModifiersWithoutCodesAndLockKeys) {
  // A modifier without a code must silence the key rather than be dropped, or Alt-Enter would act
  // as Enter. Lock bits are the exception and are removed first: 69 - 1 = 68 is Caps Lock plus
  // Ctrl, which leaves Ctrl. In "\x1bO9P" 9 - 1 = 8 is a modifier without a code as well. The
  // final byte '@' is rxvt's form for Ctrl with Shift, where Ctrl wins.
  expect_table({
      {"kitty Alt-Esc", "\x1b[27;3u", {}},
      {"kitty Alt-Enter", "\x1b[13;3u", {}},
      {"kitty Alt-Tab", "\x1b[9;3u", {}},
      {"kitty Ctrl-Tab", "\x1b[9;5u", {}},
      {"kitty Alt-Backspace", "\x1b[127;3u", {}},
      {"kitty Ctrl-Backspace", "\x1b[127;5u", {}},
      {"kitty Backspace as code 8", "\x1b[8u", {key_event(k::kBackspace)}},
      {"kitty Caps Lock with Ctrl-Home", "\x1b[1;69H", {key_event(k::kCtrlHome)}},
      {"kitty Caps Lock with Ctrl-Pause", "\x1b[57362;69u", {kBreak}},
      {"kitty release with a shifted key", "\x1b[97:65;5:3u", {}},
      {"old xterm Meta-F1 has no code", "\x1bO9P", {}},
      {"a sequence with an intermediate byte is no key", "\x1b[1 A", {}},
      {"rxvt Ctrl-Shift-PgUp is Ctrl-PgUp", "\x1b[5@", {key_event(k::kCtrlPgUp)}},
  });
}

// ESCDELAY's wait for the lone Esc; sequences wait at least as long.
TEST(KeyDecoder, EscWaitAsTold) {
  // The constructor argument replaces the default wait for a lone Esc, in milliseconds.
  KeyDecoder slow(1000);
  slow.feed(0x1B);
  EXPECT_EQ(slow.wait_ms(), 1000);
  slow.feed('[');
  // A sequence waits for the larger of the told time and kSequenceWaitMs, so a long Esc wait is
  // not cut short once '[' arrives.
  EXPECT_EQ(slow.wait_ms(), 1000);
  KeyDecoder quick(5);
  quick.feed(0x1B);
  EXPECT_EQ(quick.wait_ms(), 5);
  quick.feed('[');
  // Here the told 5 ms are the smaller value, so the sequence limit holds and a short Esc wait
  // does not break sequences that arrive slowly.
  EXPECT_EQ(quick.wait_ms(), KeyDecoder::kSequenceWaitMs);
  // Esc Esc waits as a lone Esc does, then is two Esc keys.
  KeyDecoder told(5);
  // A single timeout releases both Esc keys; the second does not start a wait of its own.
  EXPECT_EQ(describe(decode(told, "x\x1b\x1b")),
            describe({key_event('x'), key_event(k::kEsc), key_event(k::kEsc)}));
}

// An accent composes only with a letter still waiting to be read.
TEST(KeyDecoder, AccentAfterTheLetterWasTakenIsRefused) {
  KeyDecoder decoder;
  // decode() drains the queue, so the 'n' has already been handed out and can no longer be
  // replaced.
  EXPECT_EQ(describe(decode(decoder, "n")), describe({key_event('n')}));
  // The accent therefore comes out as kRefused alone, where "n\xcc\x83" fed in one go gives 0xA4.
  EXPECT_EQ(describe(decode(decoder, "\xcc\x83")), describe({kRefused}));
}

TEST(KeyDecoder, KeysSplitOverReadsAndRunTogether) {
  KeyDecoder decoder;
  // The bytes are fed without a timeout, as when a read ends in the middle of a sequence and the
  // rest follows soon.
  for (char c : std::string("\x1b[1;5"))
    decoder.feed(static_cast<std::uint8_t>(c));
  EXPECT_FALSE(decoder.has_event());
  // The 'H' completes the stored "\x1b[1;5" to Ctrl-Home; had the first part been lost, it would
  // come out as a typed letter. The keys behind it must be split apart at each final byte.
  EXPECT_EQ(describe(decode(decoder, "H\x1b[B\x1b[Bq\r")),
            describe({key_event(k::kCtrlHome), key_event(k::kDown), key_event(k::kDown),
                      key_event('q'), key_event(k::kEnter)}));
}

}  // namespace
}  // namespace platform::terminal
