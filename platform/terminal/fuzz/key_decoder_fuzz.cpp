// libFuzzer target for the terminal key decoder: any byte string, fed with silences (timeouts)
// between some bytes and with held console modifiers, gives only PC key codes of the key table
// or the decoder's other events, at most one event per byte or silence, and never a stuck
// state: after the input and one silence the decoder is idle and reads the next keys afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "platform/key_codes.hpp"
#include "platform/terminal/key_decoder.hpp"

namespace {

using platform::terminal::KeyDecoder;
using platform::terminal::KeyEvent;
namespace key = platform::key;

// Every code the decoder may give: characters of code page 437 that are no control byte, the
// named keys, Ctrl and Alt with a letter, F1 to F10.
std::set<std::uint16_t> key_table() {
  std::set<std::uint16_t> codes = {
      key::kEsc,        key::kEnter,          key::kBackspace, key::kTab,       key::kHome,
      key::kUp,         key::kPgUp,           key::kLeft,      key::kRight,     key::kEnd,
      key::kDown,       key::kPgDn,           key::kIns,       key::kDel,       key::kShiftEsc,
      key::kShiftEnter, key::kShiftBackspace, key::kShiftTab,  key::kCtrlEsc,   key::kCtrlEnter,
      key::kCtrlHome,   key::kCtrlPgUp,       key::kCtrlLeft,  key::kCtrlRight, key::kCtrlEnd,
      key::kCtrlPgDn,   key::kShiftSpace,     key::kCtrlSpace, key::kShiftF1};
  for (int c = 0x20; c <= 0xFF; ++c)
    if (c != 0x7F) codes.insert(static_cast<std::uint16_t>(c));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    codes.insert(key::ctrl(letter));
    codes.insert(key::alt(letter));
  }
  for (int n = 1; n <= 10; ++n)
    codes.insert(key::f(n));
  return codes;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void check_event(const KeyEvent& event) {
  static const std::set<std::uint16_t> table = key_table();
  if (event.kind == KeyEvent::Kind::kKey)
    check(table.count(event.code) == 1);
  else if (event.kind == KeyEvent::Kind::kCursorStyleReply)
    check(event.code < 100);
  else
    check(event.code == 0);
}

void check_wait(const KeyDecoder& decoder) {
  int wait = decoder.wait_ms();
  check(wait == 0 || wait == KeyDecoder::kEscWaitMs || wait == KeyDecoder::kSequenceWaitMs);
}

// Takes every waiting event, checking each; returns how many there were.
std::size_t drain(KeyDecoder& decoder) {
  std::size_t count = 0;
  while (decoder.has_event()) {
    std::optional<KeyEvent> event = decoder.next();
    check(event.has_value());
    check_event(*event);
    ++count;
  }
  check(!decoder.next().has_value());
  return count;
}

// The only event of the bytes fed to an idle decoder without held keys.
KeyEvent only_event(KeyDecoder& decoder, const char* bytes, bool then_silence) {
  for (const char* at = bytes; *at; ++at)
    decoder.feed(static_cast<std::uint8_t>(*at));
  if (then_silence) decoder.timeout();
  check(decoder.wait_ms() == 0);
  std::optional<KeyEvent> event = decoder.next();
  check(event.has_value() && !decoder.has_event());
  return *event;
}

}  // namespace

// Byte 0: bits 0-2 the held console modifiers (Shift, Alt, Ctrl), bits 3-7 a stride: a silence
// comes after every stride-th byte whenever the decoder waits for more (0: none). The rest is
// fed to the decoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  KeyDecoder decoder;
  decoder.set_held_modifiers(data[0] & 7u);
  std::size_t stride = data[0] >> 3;
  std::size_t steps = 0;
  std::size_t events = 0;
  for (std::size_t i = 1; i < size; ++i) {
    decoder.feed(data[i]);
    ++steps;
    check_wait(decoder);
    if (stride != 0 && i % stride == 0 && decoder.wait_ms() > 0) {
      decoder.timeout();
      ++steps;
      check(decoder.wait_ms() == 0);
    }
    events += drain(decoder);
    check(events <= steps);
  }
  // The end of the input: one silence leaves the decoder idle.
  if (decoder.wait_ms() > 0) {
    decoder.timeout();
    ++steps;
  }
  check(decoder.wait_ms() == 0);
  events += drain(decoder);
  check(events <= steps);

  // Nothing stuck: the next keys read as from a fresh decoder.
  decoder.set_held_modifiers(0);
  check(only_event(decoder, "a", false) == KeyEvent{KeyEvent::Kind::kKey, 'a'});
  check(only_event(decoder, "\x1b[B", false) == KeyEvent{KeyEvent::Kind::kKey, key::kDown});
  check(only_event(decoder, "\x1b", true) == KeyEvent{KeyEvent::Kind::kKey, key::kEsc});
  return 0;
}
