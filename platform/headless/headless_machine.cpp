// The machine of the tests: the display read back as text and attribute planes, the scripted
// keyboard that ends a test instead of hanging, the recording speaker and command interpreter.
#include "platform/headless/headless_machine.hpp"

#include <cstdio>

#include "platform/cp437.hpp"

namespace platform::headless {

std::string HeadlessDisplay::text(int row) const {
  std::string cp437;
  for (int column = 1; column <= kColumns; ++column)
    cp437 += static_cast<char>(at(row, column).ch);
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

void ScriptedKeyboard::type(std::string_view cp437_text) {
  for (char c : cp437_text)
    push(static_cast<std::uint8_t>(c));
}

KeyPress ScriptedKeyboard::next_key() {
  if (script_.empty()) {
    if (on_ran_out) on_ran_out();
    throw KeysRanOut{};
  }
  KeyPress press = script_.front();
  script_.pop_front();
  return press;
}

void RecordingSpeaker::play(int frequency_hz, std::uint32_t periods) {
  sounds_.push_back({frequency_hz, periods, timer_.periods()});
  timer_.wait(periods);
}

bool RecordingCommands::run(std::string_view program) {
  if (!found) return false;
  started_.emplace_back(program);
  if (child && display) child(*display);
  return true;
}

std::optional<std::string> MapEnvironment::get(std::string_view name) const {
  auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

HeadlessMachine::HeadlessMachine() : HeadlessMachine(system_files()) {}

HeadlessMachine::HeadlessMachine(FileSystem& files)
    : machine_{display, keyboard, timer, speaker,     date,
               memory,  commands, files, environment, process} {
  commands.display = &display;
}

}  // namespace platform::headless
