// Turns the bytes a terminal sends into PC key codes. Pure: bytes go in through feed(), the end of
// a short silence through timeout(), key events come out of next(); no clock and no terminal.
// It accepts the forms of xterm and VT220 (with the modifier parameter), SS3, the Linux console,
// rxvt, the kitty keyboard protocol and xterm's modifyOtherKeys, whatever the terminal claims to
// be; terminal replies and unknown or broken sequences are consumed whole. Esc before a whole
// sequence is Alt with its key; text between bracketed-paste markers is characters only; a
// combining accent after its letter makes the precomposed character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace platform::terminal {

struct KeyEvent {
  enum class Kind : std::uint8_t {
    kKey,               // code holds the PC key code
    kBreak,             // Ctrl-C: the PC's Ctrl-Break
    kSuspend,           // Ctrl-Z: stop the program, as the terminal's own Ctrl-Z would
    kRefused,           // a character that has no code page 437 form
    kKittyReply,        // the reply to the kitty keyboard protocol query (CSI ? flags u)
    kDeviceAttributes,  // the DA1 reply (CSI ? ... c)
    kCursorStyleReply,  // the DECRQSS reply for DECSCUSR (DCS 1 $ r Ps SP q ST): code holds Ps
    // The terminal passes kitty's notifications (OSC 99) on to the desktop: it named itself
    // kitty in its XTVERSION reply (DCS > | kitty(...) ST), or answered OSC 99's query of what
    // it can do (OSC 99 ; ... p=? ... ST).
    kNotifyingTerminal,
    kPasteStart,  // bracketed paste begins (CSI 200 ~): what follows was pasted
    kPasteEnd,    // bracketed paste ends (CSI 201 ~)
  };
  Kind kind = Kind::kKey;
  std::uint16_t code = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A readable form of an event for test failures: "Key 0x101", "Break", ...
std::string describe(const KeyEvent& event);

// Modifier bits as terminals count them (the parameter minus 1).
inline constexpr unsigned kShiftBit = 1;
inline constexpr unsigned kAltBit = 2;
inline constexpr unsigned kCtrlBit = 4;

class KeyDecoder {
 public:
  // Silence after a lone Esc that makes it the Esc key, in milliseconds, unless told otherwise.
  static constexpr int kEscWaitMs = 40;
  // Silence that ends an unfinished sequence or character (which is then dropped); at least the
  // lone Esc's.
  static constexpr int kSequenceWaitMs = 400;

  explicit KeyDecoder(int esc_wait_ms = kEscWaitMs) : esc_wait_ms_(esc_wait_ms) {}

  void feed(std::uint8_t byte);
  // The wait given by wait_ms() has passed without a byte: a lone Esc becomes the Esc key, an
  // unfinished sequence is dropped, a paste without its end marker ends.
  void timeout();
  // How long to wait for more bytes before timeout(), or 0 when nothing is unfinished (a paste
  // is unfinished until its end marker).
  int wait_ms() const;
  // The Shift/Alt/Ctrl keys held down as the Linux console reports them, applied to the keys
  // that carry no modifier of their own (Esc, Enter, Tab, Backspace, Space, cursor keys, F1).
  void set_held_modifiers(unsigned modifiers) { held_ = modifiers; }

  std::optional<KeyEvent> next();
  bool has_event() const { return !events_.empty(); }

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,
    kEscapeEscape,  // Esc Esc: two Esc keys, or Alt with a sequence
    kCsi,
    kLinuxF,
    kSs3,
    kString,
    kStringEsc,
    kUtf8
  };
  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void escape_escape(std::uint8_t byte);
  void end_string();
  void csi(std::uint8_t byte);
  void ss3(std::uint8_t byte);
  void string(std::uint8_t byte);
  void utf8(std::uint8_t byte);
  void dispatch_csi(std::uint8_t final_byte);
  void dispatch_ss3(std::uint8_t final_byte);
  void control(std::uint8_t byte, unsigned modifiers);
  void functional(int key, unsigned modifiers);
  void coded_key(int code, unsigned modifiers);
  void character(char32_t code_point, unsigned modifiers);
  bool compose(char32_t accent);
  void alt_character(char32_t code_point);
  void key(std::uint16_t code);
  void event(KeyEvent::Kind kind, std::uint16_t code = 0);
  void reset();

  int esc_wait_ms_;
  State state_ = State::kGround;
  unsigned held_ = 0;
  unsigned escape_held_ = 0;     // held modifiers when the Esc byte came
  std::string parameters_;       // of the sequence being read
  char marker_ = 0;              // its private marker (< = > ?)
  char intermediate_ = 0;        // its intermediate byte, if any
  bool overlong_ = false;        // more parameter bytes than any key has: dropped at its end
  bool alt_ = false;             // the sequence came after an Esc of its own: its key with Alt
  char string_kind_ = 0;         // P for a DCS, ] for an OSC (the strings whose content is read)
  std::string string_;           // its content, as far as a reply's length
  char32_t code_point_ = 0;      // UTF-8 character being read
  int continuation_ = 0;         // its bytes still to come
  char32_t minimum_ = 0;         // the least code point of its length (below: an overlong form)
  bool after_escape_ = false;    // the character follows Esc (Alt with it): dropped
  bool pasting_ = false;         // between the bracketed-paste markers
  char32_t last_character_ = 0;  // of the last event, when it is a character still queued
  std::deque<KeyEvent> events_;
};

}  // namespace platform::terminal
