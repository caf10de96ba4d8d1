// The machine of the tests: a display read back as text and attribute planes, a scripted
// keyboard that fails the test (never hangs) when its script runs out and copies the display at
// checkpoints of its script, a virtual timer that advances only when the program waits, a
// speaker that records every tone and pause, a settable date, a command interpreter that records
// what it was asked to start, and a process end that unwinds back to the test. The keyboard, the
// timer and the speaker call a test's hooks at each key request, timer wait and tone.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/machine.hpp"

namespace platform::headless {

// Thrown by Process::exit so that a test sees the program's end and its exit code.
struct ProgramEnded {
  int code;
};

// Thrown when the program asks for a key after the script has run out.
struct KeysRanOut {};

class HeadlessDisplay final : public Display {
 public:
  bool monochrome() const override { return monochrome_; }
  void set_monochrome(bool on) { monochrome_ = on; }
  // Counts the frame; on_present (when set) sees it.
  void present() override {
    ++frames_;
    if (on_present) on_present();
  }
  // Presents; on_hold (when set) sees the display the frame holds.
  void hold_frame() override {
    present();
    if (on_hold) on_hold();
  }
  void notify_desktop(std::string_view title, std::string_view body) override {
    desktop_notifications.push_back({std::string(title), std::string(body)});
  }
  int frames() const { return frames_; }
  // The title and body of each notification told, in their order.
  std::vector<std::pair<std::string, std::string>> desktop_notifications;
  std::function<void()> on_hold;
  std::function<void()> on_present;
  // Row r (1..25) as UTF-8 text, code page 437 shown as Unicode.
  std::string text(int row) const;
  // All 25 rows of text, joined with newlines.
  std::string text() const;
  // Row r as 80 attribute bytes in hexadecimal, two digits each.
  std::string attributes(int row) const;
  std::string attributes() const;

 private:
  bool monochrome_ = false;
  int frames_ = 0;
};

class ScriptedKeyboard final : public Keyboard {
 public:
  explicit ScriptedKeyboard(const HeadlessDisplay& display) : display_(display) {}
  void press(KeyCode code) { script_.emplace_back(KeyPress{code, false}); }
  void press(std::initializer_list<KeyCode> codes);
  void press(KeyCode code, int times);
  // Each character of the text as its code page 437 key code.
  void type(std::string_view cp437_text);
  void press_break() { script_.emplace_back(KeyPress{0, true}); }
  // A key press as given (refused, or one of a pasted text).
  void press(KeyPress key) { script_.emplace_back(key); }
  // The display is copied when the program next asks for a key after those pressed so far.
  void checkpoint() { script_.emplace_back(Checkpoint{}); }
  const std::vector<HeadlessDisplay>& checkpoints() const { return checkpoints_; }
  // The display at the last checkpoint reached; throws std::logic_error (failing the test) when
  // none was.
  const HeadlessDisplay& last() const;
  // Keys not yet taken.
  std::size_t keys_left() const;

  KeyPress next_key() override;
  bool key_waiting() override { return keys_left() > 0; }
  // A press of Ctrl-Break anywhere in the script has come: it goes ahead of the keys before it,
  // as Ctrl-C goes ahead of the keys typed ahead on the terminal.
  bool take_break() override;

  // Called at each key request that the script answers, before the key is taken.
  std::function<void()> on_key_request;
  // Called once when the script has run out, before KeysRanOut is thrown (a test prints the
  // screen from here).
  std::function<void()> on_ran_out;

 private:
  struct Checkpoint {};
  const HeadlessDisplay& display_;
  std::deque<std::variant<KeyPress, Checkpoint>> script_;
  std::vector<HeadlessDisplay> checkpoints_;
};

class VirtualTimer final : public Timer {
 public:
  std::uint32_t periods() override { return now_; }
  // Calls on_wait, then lets the periods pass.
  void wait(std::uint32_t periods) override;
  // Lets the periods pass without a wait of the program's (the speaker's tones).
  void pass(std::uint32_t periods) { now_ += periods; }
  // Called at each wait with its periods, before they pass.
  std::function<void(std::uint32_t periods)> on_wait;

 private:
  std::uint32_t now_ = 0;
};

struct Sound {
  int frequency_hz;  // 0 for a silent pause
  std::uint32_t periods;
  std::uint32_t started_at;  // timer period at the start
  friend bool operator==(const Sound&, const Sound&) = default;
};

class RecordingSpeaker final : public Speaker {
 public:
  explicit RecordingSpeaker(VirtualTimer& timer) : timer_(timer) {}
  // Records the sound and calls on_play, then lets its periods pass on the timer.
  void play(int frequency_hz, std::uint32_t periods) override;
  bool tones_heard() override { return heard; }
  const std::vector<Sound>& sounds() const { return sounds_; }
  // False for a machine without a sound device.
  bool heard = true;
  void clear() { sounds_.clear(); }
  // Called at each tone or silent pause, before its periods pass.
  std::function<void(const Sound&)> on_play;

 private:
  VirtualTimer& timer_;
  std::vector<Sound> sounds_;
};

class FixedDate final : public SystemDate {
 public:
  CivilDate today() override { return date_; }
  void set(int year, int month, int day) { date_ = {year, month, day}; }

 private:
  CivilDate date_{1990, 12, 25};
};

class FixedMemory final : public Memory {
 public:
  std::uint64_t free_bytes() override { return bytes_; }
  std::uint64_t heap_free_bytes() override { return bytes_; }
  void set(std::uint64_t bytes) { bytes_ = bytes; }

 private:
  std::uint64_t bytes_ = 356432;
};

class RecordingCommands final : public CommandInterpreter {
 public:
  // Records the program as started unless the test has made it one that is not found.
  bool run(std::string_view program) override;
  const std::vector<std::string>& started() const { return started_; }
  bool found = true;
  // Runs while the program waits for the child: a test may change the display here, as a real
  // child program would.
  std::function<void(Display&)> child;
  Display* display = nullptr;

 private:
  std::vector<std::string> started_;
};

class MapEnvironment final : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) const override;
  std::map<std::string, std::string, std::less<>> values;
};

// ProgramEnded's code for a program that a hang-up ended: the status a shell reports for it
// (128 and SIGHUP).
inline constexpr int kHungUp = 129;

class ThrowingProcess final : public Process {
 public:
  [[noreturn]] void exit(int code) override { throw ProgramEnded{code}; }
  void hold_stops(bool hold) override { stops_held = hold; }
  void set_on_hang_up(std::function<void()> deed) override { on_hang_up_ = std::move(deed); }
  // The terminal closed while the program waits: the deed it set runs, then the program ends
  // (ProgramEnded with kHungUp is thrown).
  [[noreturn]] void hang_up();
  bool stops_held = false;

 private:
  std::function<void()> on_hang_up_;
};

// All of it in one object; machine() hands it to the program. Files are the system's unless a
// test puts its own FileSystem in (for failure injection).
class HeadlessMachine {
 public:
  HeadlessMachine();
  explicit HeadlessMachine(FileSystem& files);
  Machine& machine() { return machine_; }

  HeadlessDisplay display;
  ScriptedKeyboard keyboard{display};
  VirtualTimer timer;
  RecordingSpeaker speaker{timer};
  FixedDate date;
  FixedMemory memory;
  RecordingCommands commands;
  MapEnvironment environment;
  ThrowingProcess process;

 private:
  Machine machine_;
};

}  // namespace platform::headless
