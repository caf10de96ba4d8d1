// The machine of the tests: a display read back as text and attribute planes, a scripted
// keyboard that fails the test (never hangs) when its script runs out, a virtual timer that
// advances only when the program waits, a speaker that records every tone and pause, a settable
// date, a command interpreter that records what it was asked to start, and a process end that
// unwinds back to the test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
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
  void present() override { ++frames_; }
  // Presents; on_hold (when set) sees the display the frame holds.
  void hold_frame() override {
    present();
    if (on_hold) on_hold();
  }
  int frames() const { return frames_; }
  std::function<void()> on_hold;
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
  void push(std::uint16_t code) { script_.push_back({code, false}); }
  void push(std::initializer_list<std::uint16_t> codes) {
    for (auto code : codes)
      push(code);
  }
  // Each character of the text as its code page 437 key code.
  void type(std::string_view cp437_text);
  void push_break() { script_.push_back({0, true}); }
  KeyPress next_key() override;
  bool key_waiting() override { return !script_.empty(); }
  std::size_t remaining() const { return script_.size(); }
  // Called once when the script has run out, before KeysRanOut is thrown (a test prints the
  // screen from here).
  std::function<void()> on_ran_out;

 private:
  std::deque<KeyPress> script_;
};

class VirtualTimer final : public Timer {
 public:
  std::uint32_t periods() override { return now_; }
  void wait(std::uint32_t periods) override { now_ += periods; }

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
  void play(int frequency_hz, std::uint32_t periods) override;
  bool tones_heard() override { return heard; }
  const std::vector<Sound>& sounds() const { return sounds_; }
  // False for a machine without a sound device.
  bool heard = true;
  void clear() { sounds_.clear(); }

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

class ThrowingProcess final : public Process {
 public:
  [[noreturn]] void exit(int code) override { throw ProgramEnded{code}; }
};

// All of it in one object; machine() hands it to the program. Files are the system's unless a
// test puts its own FileSystem in (for failure injection).
class HeadlessMachine {
 public:
  HeadlessMachine();
  explicit HeadlessMachine(FileSystem& files);
  Machine& machine() { return machine_; }

  HeadlessDisplay display;
  ScriptedKeyboard keyboard;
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
