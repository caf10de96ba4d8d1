// The bytes the program sends to the terminal to steer it, each named once: the screen and
// keyboard modes taken at start and given back at the end, the start's queries, the cursor, the
// scrolling region, the window size, the modes a child program may leave on, the bell and the
// parts of kitty's notifications. The renderer, the session, the display, the shell commands and
// the speaker all write them from here.
#pragma once

#include <string>
#include <string_view>

namespace platform::terminal::sequence {

// The introducers: CSI (parameters and a final byte follow), OSC and ST, which ends a string.
inline constexpr std::string_view kCsi = "\x1b[";
inline constexpr std::string_view kOsc = "\x1b]";
inline constexpr std::string_view kStringEnd = "\x1b\\";
inline constexpr std::string_view kBell = "\a";

// Taking the terminal: alternate screen; Alt as an Esc prefix (its old value saved);
// modifyOtherKeys level 2; bracketed paste; no autowrap, so that the bottom right cell can be
// written; no cursor.
inline constexpr std::string_view kEnter =
    "\x1b[?1049h\x1b[?1036s\x1b[?1036h\x1b[>4;2m\x1b[?2004h\x1b[?7l\x1b[?25l";
// Giving it back: modifyOtherKeys and the Alt mode, then (after the cursor style) the cursor, the
// attributes, autowrap, bracketed paste, the main screen.
inline constexpr std::string_view kLeaveKeys = "\x1b[>4m\x1b[?1036r";
inline constexpr std::string_view kLeaveScreen = "\x1b[?25h\x1b[0m\x1b[?7h\x1b[?2004l\x1b[?1049l";
// Push and pop the kitty keyboard protocol's 'disambiguate' flag.
inline constexpr std::string_view kPushKitty = "\x1b[>1u";
inline constexpr std::string_view kPopKitty = "\x1b[<u";

// The start's queries: the kitty keyboard protocol's flags and the cursor style (DECRQSS for
// DECSCUSR); the terminal's name and version (XTVERSION) and what kitty's notifications can do
// (OSC 99's query); the primary device attributes, which every terminal answers.
inline constexpr std::string_view kAskKeyboardAndCursor = "\x1b[?u\x1bP$q q\x1b\\";
inline constexpr std::string_view kAskNotifications = "\x1b[>q\x1b]99;i=agendor9:p=?\x1b\\";
inline constexpr std::string_view kAskAttributes = "\x1b[c";
// Asks the window for 25 rows and 80 columns (honoured by a few terminals only).
inline constexpr std::string_view kAskForSize = "\x1b[8;25;80t";

// The cursor.
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// DECSCUSR: an underline for insert mode, a block for overwrite, as DOS editors showed them;
// style 0 is the terminal's own default.
inline constexpr std::string_view kUnderlineCursor = "\x1b[4 q";
inline constexpr std::string_view kBlockCursor = "\x1b[2 q";
inline constexpr std::string_view kDefaultCursorStyle = "\x1b[0 q";
inline std::string cursor_style(int style) {
  return std::string(kCsi) + std::to_string(style) + " q";
}
// The Linux console's own cursor sizes, and its default.
inline constexpr std::string_view kConsoleUnderlineCursor = "\x1b[?2c";
inline constexpr std::string_view kConsoleBlockCursor = "\x1b[?6c";
inline constexpr std::string_view kConsoleDefaultCursor = "\x1b[?0c";

// The screen: every attribute off, then every cell erased.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
// Scrolling: a reverse line feed at the region's top (a line feed at its bottom scrolls up), and
// the whole screen as the region again, which puts the cursor home.
inline constexpr std::string_view kLineFeed = "\n";
inline constexpr std::string_view kReverseLineFeed = "\x1bM";
inline constexpr std::string_view kWholeScreenRegion = "\x1b[r";

// What a full-screen child program may leave on that the program has no use for: mouse
// reporting (clicks, drags, every move, the SGR encoding), focus events and the application
// keypad.
inline constexpr std::string_view kChildModesOff =
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1004l\x1b>";

// kitty's notifications: OSC 99 ; metadata ; payload ST.
inline constexpr std::string_view kNotification = "\x1b]99;";

}  // namespace platform::terminal::sequence
