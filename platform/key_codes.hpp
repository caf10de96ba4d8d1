// The PC key codes, as every keyboard of the machine delivers them and the form service reads
// them: characters keep their code page 437 code (1 to 255), other keys have codes from 256.
// And the error beep that the keyboard and the form service both sound.
#pragma once

#include <cstdint>

namespace platform {

using KeyCode = std::uint16_t;

// The error beep: 150 Hz for 16 hundredths of a second, two periods of the 55-ms system timer.
inline constexpr int kErrorBeepHz = 150;
inline constexpr int kErrorBeepHundredths = 16;
inline constexpr std::uint32_t kErrorBeepPeriods = kErrorBeepHundredths * 10 / 55;

namespace key {

inline constexpr KeyCode kEsc = 0x100;
inline constexpr KeyCode kEnter = 0x101;
inline constexpr KeyCode kBackspace = 0x102;
inline constexpr KeyCode kTab = 0x103;
inline constexpr KeyCode kHome = 0x105;
inline constexpr KeyCode kUp = 0x106;
inline constexpr KeyCode kPgUp = 0x107;
inline constexpr KeyCode kLeft = 0x109;
inline constexpr KeyCode kRight = 0x10A;
inline constexpr KeyCode kEnd = 0x10C;
inline constexpr KeyCode kDown = 0x10D;
inline constexpr KeyCode kPgDn = 0x10E;
inline constexpr KeyCode kIns = 0x10F;
inline constexpr KeyCode kDel = 0x110;
inline constexpr KeyCode kShiftEsc = 0x111;
inline constexpr KeyCode kShiftEnter = 0x112;
inline constexpr KeyCode kShiftBackspace = 0x113;
inline constexpr KeyCode kShiftTab = 0x114;
inline constexpr KeyCode kCtrlEsc = 0x117;
inline constexpr KeyCode kCtrlEnter = 0x118;
inline constexpr KeyCode kCtrlHome = 0x11B;
inline constexpr KeyCode kCtrlPgUp = 0x11C;
inline constexpr KeyCode kCtrlLeft = 0x11D;
inline constexpr KeyCode kCtrlRight = 0x11E;
inline constexpr KeyCode kCtrlEnd = 0x11F;
inline constexpr KeyCode kCtrlPgDn = 0x120;
inline constexpr KeyCode kShiftSpace = 0x121;
inline constexpr KeyCode kCtrlSpace = 0x122;
inline constexpr KeyCode kF1 = 0x801;
inline constexpr KeyCode kF10 = 0x80A;
inline constexpr KeyCode kShiftF1 = 0xE01;

// A key that produces a character (code page 437).
constexpr bool is_character(KeyCode code) {
  return code >= 1 && code <= 255;
}
// F1 to F10.
constexpr KeyCode f(int n) {
  return static_cast<KeyCode>(0x800 + n);
}
// Ctrl and Alt with a letter ('A' to 'Z').
constexpr KeyCode ctrl(char letter) {
  return static_cast<KeyCode>(576 + (letter - 'A' + 1));
}
constexpr KeyCode alt(char letter) {
  return static_cast<KeyCode>(1088 + (letter - 'A' + 1));
}

}  // namespace key

}  // namespace platform
