// The machine of the tests: the display read back as text and attribute planes, the scripted
// keyboard that ends a test instead of hanging, the recording speaker and command interpreter.
#include "platform/headless/headless_machine.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/cp437.hpp"

namespace platform::headless {

std::string HeadlessDisplay::text(int row) const {
  std::string cp437;
  for (int column = 1; column <= kColumns; ++column)
    cp437 += static_cast<char>(at(row, column).ch);
  // A character outside ASCII takes several bytes in UTF-8, so a byte offset in the result is not
  // a column number.
  return cp437_to_utf8(cp437);
}

std::string HeadlessDisplay::text() const {
  std::string all;
  for (int row = 1; row <= kRows; ++row)
    all += text(row) + (row < kRows ? "\n" : "");
  return all;
}

std::string HeadlessDisplay::attributes(int row) const {
  std::string hex;
  for (int column = 1; column <= kColumns; ++column) {
    // Two digits and the terminating NUL. Attribute 7 gives "07", so column c starts at offset 2 *
    // (c - 1).
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", at(row, column).attr);
    hex += digits;
  }
  return hex;
}

std::string HeadlessDisplay::attributes() const {
  std::string all;
  for (int row = 1; row <= kRows; ++row)
    all += attributes(row) + (row < kRows ? "\n" : "");
  return all;
}

void ScriptedKeyboard::press(std::initializer_list<KeyCode> codes) {
  for (KeyCode code : codes)
    press(code);
}

void ScriptedKeyboard::press(KeyCode code, int times) {
  for (int i = 0; i < times; ++i)
    press(code);
}

void ScriptedKeyboard::type(std::string_view cp437_text) {
  // Without the cast, a character above 127 would be negative where char is signed: 0x81 must
  // become 129, not -127.
  for (char c : cp437_text)
    press(static_cast<std::uint8_t>(c));
}

// The reference points into checkpoints_, so a later next_key() that reaches another checkpoint
// may invalidate it.
const HeadlessDisplay& ScriptedKeyboard::last() const {
  if (checkpoints_.empty()) throw std::logic_error("no checkpoint of the key script was reached");
  return checkpoints_.back();
}

// Checkpoints are left out, so key_waiting() is false when only they remain.
std::size_t ScriptedKeyboard::keys_left() const {
  return static_cast<std::size_t>(
      std::count_if(script_.begin(), script_.end(),
                    [](const auto& entry) { return std::holds_alternative<KeyPress>(entry); }));
}

bool ScriptedKeyboard::take_break() {
  const auto press = std::find_if(script_.begin(), script_.end(), [](const auto& entry) {
    return std::holds_alternative<KeyPress>(entry) && std::get<KeyPress>(entry).ctrl_break;
  });
  if (press == script_.end()) return false;
  script_.erase(press);
  return true;
}

KeyPress ScriptedKeyboard::next_key() {
  // Checkpoints are taken before the empty test, so one placed after the final key is still
  // reached by the request that then throws KeysRanOut.
  while (!script_.empty() && std::holds_alternative<Checkpoint>(script_.front())) {
    checkpoints_.push_back(display_);
    script_.pop_front();
  }
  if (script_.empty()) {
    // Keys pressed from this hook do not rescue the request, as the throw follows regardless.
    if (on_ran_out) on_ran_out();
    throw KeysRanOut{};
  }
  if (on_key_request) on_key_request();
  const KeyPress press = std::get<KeyPress>(script_.front());
  script_.pop_front();
  return press;
}

// The hook still sees the old time: at period 10, wait(5) calls it with periods() at 10, then
// moves on to 15.
void VirtualTimer::wait(std::uint32_t periods) {
  if (on_wait) on_wait(periods);
  now_ += periods;
}

void RecordingSpeaker::play(int frequency_hz, std::uint32_t periods) {
  sounds_.push_back({frequency_hz, periods, timer_.periods()});
  if (on_play) on_play(sounds_.back());
  // Time passes through pass() rather than wait(), so a tone does not trigger on_wait.
  timer_.pass(periods);
}

bool RecordingCommands::run(std::string_view program) {
  // A program that is not found leaves no entry in started() and runs no child hook.
  if (!found) return false;
  started_.emplace_back(program);
  if (child && display) child(*display);
  return true;
}

void ThrowingProcess::hang_up() {
  if (on_hang_up_) {
    // The deed is moved out and the member cleared before it runs, so it runs once even if it
    // throws or hang_up() is called again.
    const std::function<void()> deed = std::move(on_hang_up_);
    on_hang_up_ = nullptr;
    deed();
  }
  throw ProgramEnded{kHungUp};
}

std::optional<std::string> MapEnvironment::get(std::string_view name) const {
  auto found = values.find(name);
  // A variable set to an empty string is still found; only a missing name gives nullopt.
  if (found == values.end()) return std::nullopt;
  return found->second;
}

HeadlessMachine::HeadlessMachine() : HeadlessMachine(system_files()) {}

HeadlessMachine::HeadlessMachine(FileSystem& files)
    : machine_{display, keyboard, timer, speaker,     date,
               memory,  commands, files, environment, process} {
  // Without this link run() would skip the child hook, which needs a display to draw on.
  commands.display = &display;
}

}  // namespace platform::headless
