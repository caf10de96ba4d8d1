// The machine of the application's tests: key script with checkpoints, watched pauses, a fresh
// current directory per test and the golden screens.
#include "harness.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/run.hpp"
#include "forms/values.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"

namespace app_test {

std::string describe(const HeadlessDisplay& display) {
  return "screen:\n" + display.text() + "\nattributes:\n" + display.attributes();
}

void KeyScript::press(std::initializer_list<forms::KeyCode> codes) {
  for (forms::KeyCode code : codes)
    press(code);
}

void KeyScript::press(forms::KeyCode code, int times) {
  for (int i = 0; i < times; ++i)
    press(code);
}

void KeyScript::type(std::string_view cp437_text) {
  for (char c : cp437_text)
    press(static_cast<std::uint8_t>(c));
}

const HeadlessDisplay& KeyScript::last() const {
  if (checkpoints_.empty()) {
    ADD_FAILURE() << "no checkpoint was reached";
    static const HeadlessDisplay kNone;
    return kNone;
  }
  return checkpoints_.back();
}

std::size_t KeyScript::keys_left() const {
  std::size_t keys = 0;
  for (const auto& entry : script_)
    keys += std::holds_alternative<forms::KeyCode>(entry) ? 1 : 0;
  return keys;
}

platform::KeyPress KeyScript::next_key() {
  while (!script_.empty() && std::holds_alternative<Checkpoint>(script_.front())) {
    checkpoints_.push_back(display_);
    script_.pop_front();
  }
  if (script_.empty()) {
    ADD_FAILURE() << "the program asked for a key after the script ran out\n" << describe(display_);
    throw platform::headless::KeysRanOut{};
  }
  const forms::KeyCode code = std::get<forms::KeyCode>(script_.front());
  script_.pop_front();
  return {code, false};
}

void WatchedTimer::pause(int frequency_hz, std::uint32_t periods, bool tone) {
  Pause pause{frequency_hz, periods, now_, display_.frames(), display_};
  (tone ? tones_ : waits_).push_back(std::move(pause));
  now_ += periods;
}

AppMachine::AppMachine(platform::FileSystem& files)
    : machine_{display, keys, timer, speaker, date, memory, commands, files, environment, process} {
  commands.display = &display;
  display.on_hold = [this] { timer.hold(); };
}

int run_program(AppMachine& machine) {
  try {
    return app::run(machine.machine());
  } catch (const platform::headless::ProgramEnded& end) {
    return end.code;
  } catch (const platform::headless::KeysRanOut&) {
    return -1;
  }
}

std::string note_line(std::string_view date, std::string_view kind, std::string_view day,
                      std::string_view text, std::string_view comment) {
  const std::string record = forms::fixed(date, 5) + forms::fixed(kind, 1) + forms::fixed(day, 11) +
                             forms::fixed(text, 38) + forms::fixed(comment, 38);
  return forms::CLIP(record) + "\r\n";
}

std::string line_day(const HeadlessDisplay& screen, int k) {
  return text_at(screen, 6 + k, 15, 25);
}

std::string line_text(const HeadlessDisplay& screen, int k) {
  std::string text = text_at(screen, 6 + k, 29, 66);
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

void InTempDirectory::SetUp() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "agendor9-app-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

void InTempDirectory::TearDown() {
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(dir_);
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& name) {
  return std::filesystem::exists(name);
}

void expect_golden(const HeadlessDisplay& display, const std::string& name) {
  const std::filesystem::path base = std::filesystem::path(AGENDOR9_TEST_DATA) / "app" / name;
  const std::string text_path = base.string() + ".txt";
  const std::string attr_path = base.string() + ".attr";
  const std::string text = display.text() + "\n";
  const std::string attributes = display.attributes() + "\n";
  if (std::getenv("AGENDOR9_REWRITE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(base.parent_path());
    std::ofstream(text_path, std::ios::binary) << text;
    std::ofstream(attr_path, std::ios::binary) << attributes;
    return;
  }
  std::ifstream text_in(text_path, std::ios::binary);
  std::ifstream attr_in(attr_path, std::ios::binary);
  ASSERT_TRUE(text_in && attr_in) << "missing golden screen " << base
                                  << " (AGENDOR9_REWRITE_GOLDEN=1 writes it)";
  std::stringstream want_text, want_attributes;
  want_text << text_in.rdbuf();
  want_attributes << attr_in.rdbuf();
  EXPECT_EQ(text, want_text.str()) << "characters differ from " << text_path;
  EXPECT_EQ(attributes, want_attributes.str()) << "attributes differ from " << attr_path;
}

std::string text_at(const HeadlessDisplay& display, int row, int first, int last) {
  std::string cp437;
  for (int column = first; column <= last; ++column)
    cp437 += static_cast<char>(display.at(row, column).ch);
  return platform::cp437_to_utf8(cp437);
}

}  // namespace app_test
