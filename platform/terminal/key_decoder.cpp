// The key decoder: a small state machine over the escape-sequence grammar (CSI, SS3, strings,
// UTF-8) and tables that give each terminal's sequences their PC key codes.
#include "platform/terminal/key_decoder.hpp"

#include <algorithm>

#include <array>
#include <cstdio>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/key_codes.hpp"

namespace platform::terminal {
namespace {

// The keys that do not produce a character, and their PC codes by modifier; 0 where the PC
// keyboard has no code for the combination (the key is then dropped).
enum Functional : int {
  kFnEsc,
  kFnEnter,
  kFnTab,
  kFnBackspace,
  kFnIns,
  kFnDel,
  kFnHome,
  kFnEnd,
  kFnPgUp,
  kFnPgDn,
  kFnUp,
  kFnDown,
  kFnLeft,
  kFnRight,
  kFnF1,
  kFnF2,
  kFnF3,
  kFnF4,
  kFnF5,
  kFnF6,
  kFnF7,
  kFnF8,
  kFnF9,
  kFnF10,
};

struct Codes {
  std::uint16_t plain, shift, ctrl, alt;
};

// Shift on a cursor key gives the plain key, as on the PC. Alt-PgUp and Alt-PgDn stand in for
// Ctrl-PgUp and Ctrl-PgDn, which some terminals keep for switching tabs.
constexpr std::array<Codes, 24> kFunctionalCodes = {{
    {key::kEsc, key::kShiftEsc, key::kCtrlEsc, 0},
    {key::kEnter, key::kShiftEnter, key::kCtrlEnter, 0},
    {key::kTab, key::kShiftTab, 0, 0},
    {key::kBackspace, key::kShiftBackspace, 0, 0},
    {key::kIns, key::kIns, key::kIns, key::kIns},
    {key::kDel, key::kDel, key::kDel, key::kDel},
    {key::kHome, key::kHome, key::kCtrlHome, key::kHome},
    {key::kEnd, key::kEnd, key::kCtrlEnd, key::kEnd},
    {key::kPgUp, key::kPgUp, key::kCtrlPgUp, key::kCtrlPgUp},
    {key::kPgDn, key::kPgDn, key::kCtrlPgDn, key::kCtrlPgDn},
    {key::kUp, key::kUp, key::kUp, key::kUp},
    {key::kDown, key::kDown, key::kDown, key::kDown},
    {key::kLeft, key::kLeft, key::kCtrlLeft, key::kLeft},
    {key::kRight, key::kRight, key::kCtrlRight, key::kRight},
    {key::f(1), key::kShiftF1, 0, 0},
    {key::f(2), 0, 0, 0},
    {key::f(3), 0, 0, 0},
    {key::f(4), 0, 0, 0},
    {key::f(5), 0, 0, 0},
    {key::f(6), 0, 0, 0},
    {key::f(7), 0, 0, 0},
    {key::f(8), 0, 0, 0},
    {key::f(9), 0, 0, 0},
    {key::f(10), 0, 0, 0},
}};

// A sequence's meaning: a functional key (with modifiers the sequence implies) or a character.
struct Meaning {
  int functional = -1;
  unsigned implied = 0;
  char32_t character = 0;
};

struct NumberKey {
  int number;
  Meaning meaning;
};

// CSI n ~ (VT220, xterm, the Linux console, tmux) and rxvt's CSI n ^ / $ / @. F11 and F13 are
// what the Linux console and rxvt send for Shift-F1 (and xterm for F11): all of them give help.
constexpr std::array<NumberKey, 20> kNumberKeys = {{
    {1, {kFnHome}},
    {2, {kFnIns}},
    {3, {kFnDel}},
    {4, {kFnEnd}},
    {5, {kFnPgUp}},
    {6, {kFnPgDn}},
    {7, {kFnHome}},
    {8, {kFnEnd}},
    {11, {kFnF1}},
    {12, {kFnF2}},
    {13, {kFnF3}},
    {14, {kFnF4}},
    {15, {kFnF5}},
    {17, {kFnF6}},
    {18, {kFnF7}},
    {19, {kFnF8}},
    {20, {kFnF9}},
    {21, {kFnF10}},
    {23, {kFnF1, kShiftBit}},
    {25, {kFnF1, kShiftBit}},
}};

struct FinalKey {
  char final_byte;
  Meaning meaning;
};

// CSI [1;m] X: cursor keys and F1-F4 (xterm, VTE, kitty), Shift-Tab, rxvt's Shift-arrows.
constexpr std::array<FinalKey, 15> kCsiFinals = {{
    {'A', {kFnUp}},
    {'B', {kFnDown}},
    {'C', {kFnRight}},
    {'D', {kFnLeft}},
    {'H', {kFnHome}},
    {'F', {kFnEnd}},
    {'P', {kFnF1}},
    {'Q', {kFnF2}},
    {'R', {kFnF3}},
    {'S', {kFnF4}},
    {'Z', {kFnTab, kShiftBit}},
    {'a', {kFnUp, kShiftBit}},
    {'b', {kFnDown, kShiftBit}},
    {'c', {kFnRight, kShiftBit}},
    {'d', {kFnLeft, kShiftBit}},
}};

// SS3 X: cursor and function keys in application mode, rxvt's Ctrl-arrows, the keypad in
// application mode.
constexpr std::array<FinalKey, 34> kSs3Finals = {{
    {'A', {kFnUp}},
    {'B', {kFnDown}},
    {'C', {kFnRight}},
    {'D', {kFnLeft}},
    {'H', {kFnHome}},
    {'F', {kFnEnd}},
    {'P', {kFnF1}},
    {'Q', {kFnF2}},
    {'R', {kFnF3}},
    {'S', {kFnF4}},
    {'M', {kFnEnter}},
    {'a', {kFnUp, kCtrlBit}},
    {'b', {kFnDown, kCtrlBit}},
    {'c', {kFnRight, kCtrlBit}},
    {'d', {kFnLeft, kCtrlBit}},
    {'j', {-1, 0, '*'}},
    {'k', {-1, 0, '+'}},
    {'l', {-1, 0, ','}},
    {'m', {-1, 0, '-'}},
    {'n', {-1, 0, '.'}},
    {'o', {-1, 0, '/'}},
    {'X', {-1, 0, '='}},
    {'p', {-1, 0, '0'}},
    {'q', {-1, 0, '1'}},
    {'r', {-1, 0, '2'}},
    {'s', {-1, 0, '3'}},
    {'t', {-1, 0, '4'}},
    {'u', {-1, 0, '5'}},
    {'v', {-1, 0, '6'}},
    {'w', {-1, 0, '7'}},
    {'x', {-1, 0, '8'}},
    {'y', {-1, 0, '9'}},
}};

// The kitty protocol's private codes for the keypad, from KP_0 (57399) to KP_BEGIN (57427).
constexpr int kKittyKeypadFirst = 57399;
constexpr std::array<Meaning, 29> kKittyKeypad = {{
    {-1, 0, '0'}, {-1, 0, '1'}, {-1, 0, '2'}, {-1, 0, '3'}, {-1, 0, '4'}, {-1, 0, '5'},
    {-1, 0, '6'}, {-1, 0, '7'}, {-1, 0, '8'}, {-1, 0, '9'}, {-1, 0, '.'}, {-1, 0, '/'},
    {-1, 0, '*'}, {-1, 0, '-'}, {-1, 0, '+'}, {kFnEnter},   {-1, 0, '='}, {-1, 0, ','},
    {kFnLeft},    {kFnRight},   {kFnUp},      {kFnDown},    {kFnPgUp},    {kFnPgDn},
    {kFnHome},    {kFnEnd},     {kFnIns},     {kFnDel},     {-1, 0, 0},
}};
constexpr int kKittyPause = 57362;
constexpr int kKittyPrivateFirst = 57344;

// The precomposed characters of code page 437 as a letter and a combining accent (text pasted or
// typed in decomposed form: n followed by U+0303 is ñ).
struct Composition {
  char32_t letter;
  char32_t accent;
  char32_t composed;
};
constexpr char32_t kGrave = 0x300, kAcute = 0x301, kCircumflex = 0x302, kTilde = 0x303,
                   kDiaeresis = 0x308, kRing = 0x30A, kCedilla = 0x327;
constexpr std::array<Composition, 31> kCompositions = {{
    {'a', kGrave, U'à'},      {'a', kAcute, U'á'},      {'a', kCircumflex, U'â'},
    {'a', kDiaeresis, U'ä'},  {'a', kRing, U'å'},       {'A', kDiaeresis, U'Ä'},
    {'A', kRing, U'Å'},       {'c', kCedilla, U'ç'},    {'C', kCedilla, U'Ç'},
    {'e', kGrave, U'è'},      {'e', kAcute, U'é'},      {'e', kCircumflex, U'ê'},
    {'e', kDiaeresis, U'ë'},  {'E', kAcute, U'É'},      {'i', kGrave, U'ì'},
    {'i', kAcute, U'í'},      {'i', kCircumflex, U'î'}, {'i', kDiaeresis, U'ï'},
    {'n', kTilde, U'ñ'},      {'N', kTilde, U'Ñ'},      {'o', kGrave, U'ò'},
    {'o', kAcute, U'ó'},      {'o', kCircumflex, U'ô'}, {'o', kDiaeresis, U'ö'},
    {'O', kDiaeresis, U'Ö'},  {'u', kGrave, U'ù'},      {'u', kAcute, U'ú'},
    {'u', kCircumflex, U'û'}, {'u', kDiaeresis, U'ü'},  {'U', kDiaeresis, U'Ü'},
    {'y', kDiaeresis, U'ÿ'},
}};

// Lock keys (Caps Lock 64, Num Lock 128 in the kitty protocol) do not change a key.
constexpr unsigned kLockBits = 64 | 128;
constexpr std::size_t kLongestParameters = 64;

// One parameter of a sequence: its first value and its second (after ':'), -1 when absent.
struct Parameter {
  int value = -1;
  int sub = -1;
};

std::vector<Parameter> parse_parameters(const std::string& text) {
  std::vector<Parameter> parameters(1);
  int* target = &parameters.back().value;
  int place = 0;  // 0 value, 1 sub, 2 later sub-values (ignored)
  for (char c : text) {
    if (c == ';') {
      parameters.emplace_back();
      target = &parameters.back().value;
      place = 0;
    } else if (c == ':') {
      ++place;
      target = place == 1 ? &parameters.back().sub : nullptr;
    } else if (target) {
      int digit = c - '0';
      if (digit < 0 || digit > 9) continue;
      *target = (*target < 0 ? 0 : *target) * 10 + digit;
      if (*target > 0x10FFFF) *target = 0x10FFFF;
    }
  }
  return parameters;
}

int parameter(const std::vector<Parameter>& parameters, std::size_t index, int absent) {
  return index < parameters.size() && parameters[index].value >= 0 ? parameters[index].value
                                                                   : absent;
}

// The modifier bits of a parameter m (m - 1), or none for an absent parameter.
unsigned modifiers_of(const std::vector<Parameter>& parameters, std::size_t index) {
  int m = parameter(parameters, index, 1);
  return m > 1 ? static_cast<unsigned>(m - 1) : 0;
}

}  // namespace

std::string describe(const KeyEvent& event) {
  char text[32];
  switch (event.kind) {
    case KeyEvent::Kind::kKey:
      std::snprintf(text, sizeof text, "Key 0x%X", event.code);
      return text;
    case KeyEvent::Kind::kBreak:
      return "Break";
    case KeyEvent::Kind::kSuspend:
      return "Suspend";
    case KeyEvent::Kind::kRefused:
      return "Refused";
    case KeyEvent::Kind::kKittyReply:
      return "KittyReply";
    case KeyEvent::Kind::kDeviceAttributes:
      return "DeviceAttributes";
    case KeyEvent::Kind::kCursorStyleReply:
      std::snprintf(text, sizeof text, "CursorStyle %u", event.code);
      return text;
    case KeyEvent::Kind::kNotifyingTerminal:
      return "NotifyingTerminal";
    case KeyEvent::Kind::kPasteStart:
      return "PasteStart";
    case KeyEvent::Kind::kPasteEnd:
      return "PasteEnd";
  }
  return "?";
}

std::optional<KeyEvent> KeyDecoder::next() {
  if (events_.empty()) return std::nullopt;
  KeyEvent event = events_.front();
  events_.pop_front();
  return event;
}

int KeyDecoder::wait_ms() const {
  switch (state_) {
    case State::kGround:
      // A paste whose end marker never comes ends at a silence, so that typing is keys again.
      return pasting_ ? std::max(esc_wait_ms_, kSequenceWaitMs) : 0;
    case State::kEscape:
    case State::kEscapeEscape:
      return esc_wait_ms_;
    default:
      return std::max(esc_wait_ms_, kSequenceWaitMs);
  }
}

void KeyDecoder::timeout() {
  // Esc Esc with nothing after is two Esc keys.
  int escapes = state_ == State::kEscape ? 1 : state_ == State::kEscapeEscape ? 2 : 0;
  for (int i = 0; i < escapes; ++i)
    functional(kFnEsc, escape_held_);
  if (pasting_) {
    pasting_ = false;
    event(KeyEvent::Kind::kPasteEnd);
  }
  reset();
}

void KeyDecoder::reset() {
  state_ = State::kGround;
  parameters_.clear();
  marker_ = 0;
  intermediate_ = 0;
  overlong_ = false;
  alt_ = false;
  string_kind_ = 0;
  string_.clear();
  after_escape_ = false;
}

void KeyDecoder::key(std::uint16_t code) {
  events_.push_back({KeyEvent::Kind::kKey, code});
  last_character_ = 0;
}

void KeyDecoder::event(KeyEvent::Kind kind, std::uint16_t code) {
  events_.push_back({kind, code});
  last_character_ = 0;
}

void KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      return ground(byte);
    case State::kEscape:
      return escape(byte);
    case State::kEscapeEscape:
      return escape_escape(byte);
    case State::kCsi:
      return csi(byte);
    case State::kLinuxF:
      // The Linux console's F1-F5: CSI [ A ... CSI [ E.
      reset();
      if (byte >= 'A' && byte <= 'E') functional(kFnF1 + (byte - 'A'), held_ & kShiftBit);
      return;
    case State::kSs3:
      return ss3(byte);
    case State::kString:
    case State::kStringEsc:
      return string(byte);
    case State::kUtf8:
      return utf8(byte);
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  // Alt held down on the console already came as an Esc prefix.
  unsigned held = held_ & (kShiftBit | kCtrlBit);
  if (byte == 0x1B) {
    state_ = State::kEscape;
    escape_held_ = held;
  } else if (pasting_ && (byte < 0x20 || byte == 0x7F)) {
    // A pasted tab, line end or other control is a character that no field takes.
    event(KeyEvent::Kind::kRefused);
  } else if (byte < 0x20 || byte == 0x7F) {
    control(byte, held);
  } else if (byte < 0x80) {
    character(byte, byte == ' ' && !pasting_ ? held : 0);
  } else if (byte >= 0xC0 && byte <= 0xF7) {
    // The lead byte of a longer form; C0, C1 and F5-F7 lead only overlong forms or values past
    // Unicode, which are read whole and dropped.
    state_ = State::kUtf8;
    continuation_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    code_point_ = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
    minimum_ = byte < 0xE0 ? 0x80 : byte < 0xF0 ? 0x800 : 0x10000;
  }
  // Other bytes (a stray continuation byte, F8-FF) are no character: dropped.
}

// Control bytes; Ctrl-H and Ctrl-? are Backspace, Ctrl-J (LF) is Ctrl-Enter, as the PC keyboard
// gave 0x0A for Ctrl-Enter, Ctrl-C is Ctrl-Break and Ctrl-Z stops the program (raw mode keeps
// the terminal from doing it).
void KeyDecoder::control(std::uint8_t byte, unsigned modifiers) {
  switch (byte) {
    case 0x00:
      return key(key::kCtrlSpace);
    case 0x03:
      return event(KeyEvent::Kind::kBreak);
    case 0x1A:
      return event(KeyEvent::Kind::kSuspend);
    case 0x08:
    case 0x7F:
      return functional(kFnBackspace, modifiers);
    case 0x09:
      return functional(kFnTab, modifiers);
    case 0x0A:
      return key(key::kCtrlEnter);
    case 0x0D:
      return functional(kFnEnter, modifiers);
    case 0x1B:
      return key(key::kEsc);
    default:
      if (byte <= 0x1A) key(key::ctrl(static_cast<char>('A' + byte - 1)));
      // Ctrl-\ Ctrl-] Ctrl-^ Ctrl-_ have no key of the program: dropped.
  }
}

void KeyDecoder::escape(std::uint8_t byte) {
  state_ = State::kGround;
  switch (byte) {
    case '[':
      state_ = State::kCsi;
      return;
    case 'O':
      state_ = State::kSs3;
      return;
    case 'P':
    case ']':
      string_kind_ = static_cast<char>(byte);
      state_ = State::kString;
      return;
    case '_':
    case '^':
      state_ = State::kString;
      return;
    case 0x1B:
      // Two Esc keys (an Esc key held down repeats quickly), unless a sequence follows.
      state_ = State::kEscapeEscape;
      return;
    case 0x09:
      return functional(kFnTab, kShiftBit);  // the Linux console's Shift-Tab
    case 0x03:
      return event(KeyEvent::Kind::kBreak);
  }
  if (byte >= 0xC0 && byte <= 0xF7) {
    ground(byte);
    after_escape_ = true;
  } else if (byte > 0x20 && byte < 0x7F) {
    alt_character(byte);
  }
  // Alt with a control key (Alt-Enter, Alt-Backspace ...) has no code: dropped.
}

// Esc Esc, then [ or O: the sequence's key with Alt (terminals that send Alt as an Esc prefix);
// anything else: the first Esc is the Esc key and the second is read afresh.
void KeyDecoder::escape_escape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    alt_ = true;
    return;
  }
  functional(kFnEsc, escape_held_);
  state_ = State::kEscape;
  escape_held_ = held_ & (kShiftBit | kCtrlBit);
  escape(byte);
}

void KeyDecoder::csi(std::uint8_t byte) {
  bool at_start = parameters_.empty() && marker_ == 0 && intermediate_ == 0;
  if (at_start && byte == '[') {
    state_ = State::kLinuxF;
  } else if (at_start && byte >= 0x3C && byte <= 0x3F) {
    marker_ = static_cast<char>(byte);
  } else if (byte >= 0x30 && byte <= 0x3B && intermediate_ == 0) {
    if (parameters_.size() < kLongestParameters)
      parameters_ += static_cast<char>(byte);
    else
      overlong_ = true;
  } else if (byte == '$' && marker_ == 0 && intermediate_ == 0) {
    dispatch_csi(byte);  // rxvt's Shift form ends with '$'
    reset();
  } else if (byte >= 0x20 && byte <= 0x2F) {
    intermediate_ = static_cast<char>(byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    if (!overlong_) dispatch_csi(byte);
    reset();
  } else {
    // A byte that cannot be part of the sequence: the sequence is broken and dropped, the byte
    // is read afresh.
    reset();
    ground(byte);
  }
}

void KeyDecoder::dispatch_csi(std::uint8_t final_byte) {
  if (marker_ == '?') {
    if (final_byte == 'c') event(KeyEvent::Kind::kDeviceAttributes);
    if (final_byte == 'u' && intermediate_ == 0) event(KeyEvent::Kind::kKittyReply);
    return;  // DECRQM and other reports are dropped
  }
  if (marker_ != 0 || intermediate_ != 0) return;
  std::vector<Parameter> parameters = parse_parameters(parameters_);
  unsigned held = held_ & (kShiftBit | kCtrlBit);
  unsigned alt = alt_ ? kAltBit : 0;
  auto apply = [&](const Meaning& meaning, unsigned modifiers) {
    if (meaning.functional >= 0)
      functional(meaning.functional, meaning.implied | (modifiers ? modifiers : held) | alt);
    else if (meaning.character != 0)
      character(meaning.character, modifiers | alt);
  };
  switch (final_byte) {
    case '~':
    case '^':
    case '$':
    case '@': {
      int number = parameter(parameters, 0, -1);
      unsigned modifiers = final_byte == '~'   ? modifiers_of(parameters, 1)
                           : final_byte == '^' ? kCtrlBit
                           : final_byte == '$' ? kShiftBit
                                               : kCtrlBit | kShiftBit;
      if (number == 27 && final_byte == '~') {
        // xterm's modifyOtherKeys: CSI 27 ; m ; code ~
        int code = parameter(parameters, 2, -1);
        if (code >= 0) coded_key(code, modifiers_of(parameters, 1) | alt);
        return;
      }
      if (final_byte == '~' && (number == 200 || number == 201)) {
        // Bracketed paste: what comes between the markers was pasted.
        pasting_ = number == 200;
        return event(pasting_ ? KeyEvent::Kind::kPasteStart : KeyEvent::Kind::kPasteEnd);
      }
      for (const NumberKey& entry : kNumberKeys)
        if (entry.number == number) return apply(entry.meaning, modifiers);
      return;
    }
    case 'u': {
      // The kitty protocol: CSI code[:shifted] ; m[:event] u; a release (event 3) is no key.
      if (parameters.size() > 1 && parameters[1].sub == 3) return;
      int code = parameter(parameters, 0, -1);
      if (code >= 0) coded_key(code, modifiers_of(parameters, 1) | alt);
      return;
    }
  }
  for (const FinalKey& entry : kCsiFinals)
    if (entry.final_byte == final_byte) return apply(entry.meaning, modifiers_of(parameters, 1));
}

void KeyDecoder::ss3(std::uint8_t byte) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    if (parameters_.size() < kLongestParameters) parameters_ += static_cast<char>(byte);
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    dispatch_ss3(byte);
    reset();
    return;
  }
  reset();
  ground(byte);
}

void KeyDecoder::dispatch_ss3(std::uint8_t final_byte) {
  // Old xterms put the modifier alone before the final byte (SS3 5 P), newer ones as 1;m.
  std::vector<Parameter> parameters = parse_parameters(parameters_);
  unsigned modifiers = modifiers_of(parameters, parameters.size() - 1);
  unsigned held = held_ & (kShiftBit | kCtrlBit);
  unsigned alt = alt_ ? kAltBit : 0;
  for (const FinalKey& entry : kSs3Finals) {
    if (entry.final_byte != final_byte) continue;
    if (entry.meaning.functional >= 0)
      functional(entry.meaning.functional,
                 entry.meaning.implied | (modifiers ? modifiers : held) | alt);
    else
      character(entry.meaning.character, modifiers | alt);
    return;
  }
}

void KeyDecoder::string(std::uint8_t byte) {
  // OSC, DCS, APC and PM strings end with ST (ESC \); OSC also with BEL. (ESC X, which would
  // open an SOS string, is kept for Alt-Shift-X: no terminal reply uses it.)
  if (state_ == State::kStringEsc) {
    if (byte == '\\') end_string();
    reset();
    if (byte != '\\') escape(byte);
    return;
  }
  if (byte == 0x07) {
    if (string_kind_ == ']') end_string();
    reset();
  } else if (byte == 0x1B) {
    state_ = State::kStringEsc;
  } else if (string_kind_ != 0 && string_.size() < kLongestParameters) {
    string_ += static_cast<char>(byte);
  }
}

// A string that ends: the reply to the cursor-style query is the DCS "1$r" Ps " q" (0$r: not
// known); XTVERSION's is the DCS ">|" name; OSC 99's query is answered with an OSC 99 whose
// first part holds p=?.
void KeyDecoder::end_string() {
  constexpr std::string_view kValid = "1$r";
  constexpr std::string_view kStyleEnd = " q";
  constexpr std::string_view kKittyVersion = ">|kitty";
  constexpr std::string_view kNotification = "99;";
  std::string_view text = string_;
  if (string_kind_ == 'P' && text.starts_with(kKittyVersion))
    return event(KeyEvent::Kind::kNotifyingTerminal);
  if (string_kind_ == ']' && text.starts_with(kNotification)) {
    std::string_view metadata = text.substr(kNotification.size());
    metadata = metadata.substr(0, metadata.find(';'));
    if (metadata.find("p=?") != std::string_view::npos) event(KeyEvent::Kind::kNotifyingTerminal);
    return;
  }
  if (string_kind_ != 'P' || !text.starts_with(kValid) || !text.ends_with(kStyleEnd)) return;
  std::string_view digits = text.substr(kValid.size(), text.size() - kValid.size() - 2);
  if (digits.empty() || digits.size() > 2) return;
  std::uint16_t style = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return;
    style = static_cast<std::uint16_t>(style * 10 + (c - '0'));
  }
  event(KeyEvent::Kind::kCursorStyleReply, style);
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    reset();
    ground(byte);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (--continuation_ > 0) return;
  char32_t c = code_point_;
  bool dropped = after_escape_ || c < minimum_;  // an overlong form is no character
  reset();
  // C1 controls, surrogates and values past Unicode are no characters.
  if (dropped || c < 0xA0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  if (compose(c)) return;
  character(c, 0);
}

// A combining accent right after its letter, both still queued, makes the precomposed
// character in the letter's place.
bool KeyDecoder::compose(char32_t accent) {
  if (last_character_ == 0 || events_.empty()) return false;
  for (const Composition& entry : kCompositions) {
    if (entry.letter != last_character_ || entry.accent != accent) continue;
    std::optional<std::uint8_t> byte = unicode_to_cp437(entry.composed);
    if (!byte) return false;
    events_.back() = {KeyEvent::Kind::kKey, *byte};
    last_character_ = entry.composed;
    return true;
  }
  return false;
}

// A key given by its Unicode code (kitty's CSI u and xterm's modifyOtherKeys).
void KeyDecoder::coded_key(int code, unsigned modifiers) {
  modifiers &= ~kLockBits;
  switch (code) {
    case 27:
      return functional(kFnEsc, modifiers);
    case 13:
      return functional(kFnEnter, modifiers);
    case 9:
      return functional(kFnTab, modifiers);
    case 8:
    case 127:
      return functional(kFnBackspace, modifiers);
    case kKittyPause:
      if (modifiers == kCtrlBit) event(KeyEvent::Kind::kBreak);
      return;
    case ' ':
      // xterm's modifyOtherKeys sends Shift-Space, which every other terminal sends as a plain
      // space: a space, so that a capital typed across the space bar keeps it.
      if (modifiers == kShiftBit) return character(' ', 0);
      break;
  }
  if (code >= kKittyKeypadFirst && code < kKittyKeypadFirst + int(kKittyKeypad.size())) {
    const Meaning& meaning = kKittyKeypad[code - kKittyKeypadFirst];
    if (meaning.functional >= 0)
      functional(meaning.functional, modifiers);
    else if (meaning.character != 0)
      character(meaning.character, modifiers);
    return;
  }
  if (code >= 0x20 && code < kKittyPrivateFirst) character(static_cast<char32_t>(code), modifiers);
}

void KeyDecoder::functional(int which, unsigned modifiers) {
  modifiers &= ~kLockBits;
  if (modifiers & ~(kShiftBit | kAltBit | kCtrlBit)) return;  // Super, Hyper, Meta
  const Codes& codes = kFunctionalCodes[which];
  bool ctrl = modifiers & kCtrlBit;
  bool alt = modifiers & kAltBit;
  std::uint16_t code = ctrl && alt             ? 0
                       : ctrl                  ? codes.ctrl
                       : alt                   ? codes.alt
                       : modifiers & kShiftBit ? codes.shift
                                               : codes.plain;
  if (code != 0) key(code);
}

void KeyDecoder::character(char32_t c, unsigned modifiers) {
  modifiers &= ~kLockBits;
  if (modifiers & ~(kShiftBit | kAltBit | kCtrlBit)) return;
  bool ctrl = modifiers & kCtrlBit;
  bool alt = modifiers & kAltBit;
  if (ctrl && alt) return;
  if (ctrl) {
    // Ctrl with a character gives what the control byte gives, so Ctrl-J is Ctrl-Enter and
    // Ctrl-C is Ctrl-Break in every protocol.
    if (c == ' ' || c == '@') return key(key::kCtrlSpace);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '[')
      control(static_cast<std::uint8_t>(c & 0x1F), modifiers & kShiftBit);
    return;
  }
  if (alt) return alt_character(c);
  if (modifiers & kShiftBit) {
    if (c == ' ') return key(key::kShiftSpace);
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  }
  std::optional<std::uint8_t> byte = unicode_to_cp437(c);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return event(KeyEvent::Kind::kRefused);
  key(*byte);
  last_character_ = c;
}

// Alt with a letter or digit. The screens use no Alt keys, so a few stand in for keys that
// terminals cannot send: Alt-X for Shift-Esc, Alt-Q for Ctrl-Esc, Alt-1 ... Alt-9 and Alt-0 for
// F1 ... F9 and F10.
void KeyDecoder::alt_character(char32_t c) {
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  if (c == 'X') return key(key::kShiftEsc);
  if (c == 'Q') return key(key::kCtrlEsc);
  if (c >= 'A' && c <= 'Z') return key(key::alt(static_cast<char>(c)));
  if (c >= '1' && c <= '9') return key(key::f(static_cast<int>(c - '0')));
  if (c == '0') return key(key::f(10));
}

}  // namespace platform::terminal
