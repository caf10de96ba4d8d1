// The PC key codes that the terminal keyboard delivers: characters keep their code page 437 code
// (1 to 255), other keys have codes from 256. The values are those of the form service's key
// table; platform code keeps its own copy so that it depends on no program library.
#pragma once

#include <cstdint>

namespace platform::terminal::key {

inline constexpr std::uint16_t kEsc = 0x100;
inline constexpr std::uint16_t kEnter = 0x101;
inline constexpr std::uint16_t kBackspace = 0x102;
inline constexpr std::uint16_t kTab = 0x103;
inline constexpr std::uint16_t kHome = 0x105;
inline constexpr std::uint16_t kUp = 0x106;
inline constexpr std::uint16_t kPgUp = 0x107;
inline constexpr std::uint16_t kLeft = 0x109;
inline constexpr std::uint16_t kRight = 0x10A;
inline constexpr std::uint16_t kEnd = 0x10C;
inline constexpr std::uint16_t kDown = 0x10D;
inline constexpr std::uint16_t kPgDn = 0x10E;
inline constexpr std::uint16_t kIns = 0x10F;
inline constexpr std::uint16_t kDel = 0x110;
inline constexpr std::uint16_t kShiftEsc = 0x111;
inline constexpr std::uint16_t kShiftEnter = 0x112;
inline constexpr std::uint16_t kShiftBackspace = 0x113;
inline constexpr std::uint16_t kShiftTab = 0x114;
inline constexpr std::uint16_t kCtrlEsc = 0x117;
inline constexpr std::uint16_t kCtrlEnter = 0x118;
inline constexpr std::uint16_t kCtrlHome = 0x11B;
inline constexpr std::uint16_t kCtrlPgUp = 0x11C;
inline constexpr std::uint16_t kCtrlLeft = 0x11D;
inline constexpr std::uint16_t kCtrlRight = 0x11E;
inline constexpr std::uint16_t kCtrlEnd = 0x11F;
inline constexpr std::uint16_t kCtrlPgDn = 0x120;
inline constexpr std::uint16_t kShiftSpace = 0x121;
inline constexpr std::uint16_t kCtrlSpace = 0x122;
inline constexpr std::uint16_t kShiftF1 = 0xE01;

// F1 to F10.
constexpr std::uint16_t f(int n) {
  return static_cast<std::uint16_t>(0x800 + n);
}
// Ctrl and Alt with a letter ('A' to 'Z').
constexpr std::uint16_t ctrl(char letter) {
  return static_cast<std::uint16_t>(576 + (letter - 'A' + 1));
}
constexpr std::uint16_t alt(char letter) {
  return static_cast<std::uint16_t>(1088 + (letter - 'A' + 1));
}

}  // namespace platform::terminal::key
