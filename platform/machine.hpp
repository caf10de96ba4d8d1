// The PC as the program sees it: display, keyboard, timer, speaker, date, memory, command
// interpreter, files, environment and the end of the process. The program is handed one Machine
// and never learns whether it runs on a real terminal or on the headless machine of the tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_codes.hpp"

namespace platform {

class FileSystem;

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
// Every screen of the program leaves display rows 1 and 2 black and blank (its windows lie
// lower), so that a window of 23 rows shows all there is.
inline constexpr int kBlankTopRows = 2;

// One display cell: a code page 437 character and a PC text attribute (low nibble foreground,
// bits 4 to 6 background, bit 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { kHidden, kInsert, kOverwrite };

// The 25 x 80 text display. Rows and columns count from 1.
class Display {
 public:
  virtual ~Display() = default;
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  std::uint8_t border() const { return border_; }
  void set_border(std::uint8_t colour) { border_ = colour; }
  // The cursor is shown at (row, column) with the shape, or hidden.
  void set_cursor(int row, int column, CursorShape shape) {
    cursor_row_ = row;
    cursor_column_ = column;
    cursor_shape_ = shape;
  }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  CursorShape cursor_shape() const { return cursor_shape_; }

  // True when the screens must map their colours for a monochrome display.
  virtual bool monochrome() const = 0;
  // Makes what the cells hold visible. The form service calls it before every wait (for a key,
  // for the timer, for a child program), so a frame is shown exactly when the program pauses.
  virtual void present() = 0;
  // Presents the cells and keeps them in view for one display frame (about 16 ms) before the
  // program goes on, for a picture that is to be seen only in passing; keys typed meanwhile
  // wait for their turn. A display without a clock of its own only presents.
  virtual void hold_frame() { present(); }
  // Tells the title and body (UTF-8) also as a notification of the terminal's own where the
  // terminal passes those on to the desktop, so that the user sees an alert while the window is
  // hidden; nothing elsewhere.
  virtual void notify_desktop(std::string_view /*title*/, std::string_view /*body*/) {}

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kRows * kColumns> cells_{};
  std::uint8_t border_ = 0;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  CursorShape cursor_shape_ = CursorShape::kHidden;
};

// A key press as the PC keyboard gave it, or a press of Ctrl-Break, or a character the keyboard
// has no code for (which the program refuses with its error beep).
struct KeyPress {
  KeyCode code = 0;  // key code (key_codes.hpp): characters 1 to 255, other keys 256 and up
  bool ctrl_break = false;
  bool refused = false;
  // The pasted text the key is a character of (numbered from 1), or 0 for a key typed: what
  // the program refuses of one pasted text beeps once.
  std::uint32_t paste = 0;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next key press (or Ctrl-Break) and returns it.
  virtual KeyPress next_key() = 0;
  // True when a key press is waiting to be read.
  virtual bool key_waiting() = 0;
  // Takes a press of Ctrl-Break that has come, if any, leaving every other key waiting; for the
  // program's tests of a condition between key reads.
  virtual bool take_break() = 0;
};

// The PC's system timer: 18.2 periods a second (1193180 / 65536 Hz, about 55 milliseconds).
class Timer {
 public:
  virtual ~Timer() = default;
  // Periods since the machine started.
  virtual std::uint32_t periods() = 0;
  // Waits the given number of periods.
  virtual void wait(std::uint32_t periods) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds the frequency for the given number of timer periods and returns when they have
  // passed. A frequency of 0 is a silent pause of the same length.
  virtual void play(int frequency_hz, std::uint32_t periods) = 0;
  // False where tones are not heard (no sound device), so that they are only waits; the
  // terminal bell stands in for the error beep.
  virtual bool tones_heard() = 0;
};

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

class SystemDate {
 public:
  virtual ~SystemDate() = default;
  // Today's date in local time.
  virtual CivilDate today() = 0;
};

class Memory {
 public:
  virtual ~Memory() = default;
  // Bytes of memory the program can still obtain, however far its heap may grow: the measure
  // by which a window or a note is refused for lack of memory.
  virtual std::uint64_t free_bytes() = 0;
  // Bytes free inside the program's heap as it stands: freed blocks plus the part it holds but
  // has never used. The figure that the calendar shows; it changes as the program works.
  virtual std::uint64_t heap_free_bytes() = 0;
};

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Starts the program by name through the command interpreter and waits until it has ended.
  // False when no such program was found, so none was started; a program that was started
  // gives true whatever its outcome, which is the interpreter's business. The display may have
  // been changed by it.
  virtual bool run(std::string_view program) = 0;
};

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(std::string_view name) const = 0;
};

class Process {
 public:
  virtual ~Process() = default;
  // Ends the program at once with the exit code, giving the terminal back.
  [[noreturn]] virtual void exit(int code) = 0;
  // While held, a stop from outside (job control) waits until the hold ends, so that the
  // program never stops in the middle of a save.
  virtual void hold_stops(bool hold) = 0;
  // What the program does when its terminal is closed (SIGHUP, or the terminal's end read) or
  // it is told to end (SIGTERM), before it ends by that signal: the deed runs at the program's
  // next wait (for a key, the timer, a frame), so never in the middle of a save, with the
  // terminal given back. Without one (at first, and after an empty one) such a signal ends the
  // program at once, as every other ending signal does.
  virtual void set_on_hang_up(std::function<void()> deed) = 0;
};

// Everything the program may use of the machine it runs on.
struct Machine {
  Display& display;
  Keyboard& keyboard;
  Timer& timer;
  Speaker& speaker;
  SystemDate& date;
  Memory& memory;
  CommandInterpreter& commands;
  FileSystem& files;
  Environment& environment;
  Process& process;
};

}  // namespace platform
