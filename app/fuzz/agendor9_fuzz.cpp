// libFuzzer target for the whole program: AGENDOR9 runs on the headless machine in a directory
// of its own, with a data file, today's date and a stream of keys (the whole key table,
// Ctrl-Break included) all taken from the input, until the keys run out or the program ends.
// It must end within a bound of virtual time; a run that ends without a save leaves AGENDO.FIL
// byte for byte as it was; a run that ends by a save leaves the old file as AGENDO.BAK and a new
// AGENDO.FIL that loads back to the list that was on the screen and saves again unchanged. The
// input may also kill the program at its n-th file call, and take hard links away (as on a file
// system without them, where the save moves the old file aside by a rename): the next start
// must then find the old file, or the new one complete with the old one as AGENDO.BAK.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.hpp"
#include "forms/keys.hpp"
#include "platform/file_system.hpp"
#include "platform/headless/failing_files.hpp"
#include "platform/headless/headless_machine.hpp"
#include "store/note_store.hpp"
#include "values/dates.hpp"

namespace {

namespace fs = std::filesystem;
namespace key = forms::key;
using platform::headless::HeadlessDisplay;

// Today is drawn from 1 January 1801 to a year before the last day that five digits hold
// (11 October 2074), so that every anniversary moved forward still fits NOTE_DATE.
constexpr std::int32_t kLastToday = 99999 - 366;
// Today's date, the length of the data file and the kill come before the file and the keys.
constexpr std::size_t kHeader = 6;
// Virtual time the program may spend per key and per line of the file: the alert tune of a
// note of today lasts about 3.3 seconds (60 periods); no key waits longer than a few periods.
constexpr std::uint32_t kPeriodsPerStep = 200;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "agendor9_fuzz: %s\n", what);
  std::abort();
}

// The named keys, Ctrl and Alt with a letter, F1 to F10 and Ctrl-Break (code 0); the ones the
// screens act on come first, so that the input reaches them more often.
std::vector<std::uint16_t> named_keys() {
  std::vector<std::uint16_t> keys = {key::kDown,       key::kUp,
                                     key::kIns,        key::kEnter,
                                     key::kDel,        key::kF10,
                                     key::kEsc,        key::kTab,
                                     key::kShiftTab,   key::kBackspace,
                                     key::kLeft,       key::kRight,
                                     key::kHome,       key::kEnd,
                                     key::kPgUp,       key::kPgDn,
                                     key::kCtrlHome,   key::kCtrlPgUp,
                                     key::kCtrlPgDn,   key::kCtrlEnter,
                                     key::kF1,         key::kShiftF1,
                                     key::kShiftEsc,   key::kCtrlEsc,
                                     key::kShiftEnter, key::kShiftBackspace,
                                     key::kCtrlLeft,   key::kCtrlRight,
                                     key::kCtrlEnd,    key::kShiftSpace,
                                     key::kCtrlSpace,  0};
  for (int n = 2; n <= 9; ++n)
    keys.push_back(key::f(n));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    keys.push_back(key::ctrl(letter));
    keys.push_back(key::alt(letter));
  }
  return keys;
}

// The key of one input byte: printable ASCII as itself; 0xFF takes the next byte as any
// character code 1 to 255 (0 for Ctrl-Break); every other byte is a named key.
void press_keys_of(std::string_view bytes, platform::headless::ScriptedKeyboard& keyboard) {
  static const std::vector<std::uint16_t> named = named_keys();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(bytes[i]);
    std::uint16_t code;
    if (byte >= 0x20 && byte < 0x7F) {
      code = byte;
    } else if (byte == 0xFF && i + 1 < bytes.size()) {
      code = static_cast<std::uint8_t>(bytes[++i]);
    } else {
      code = named[(byte < 0x20 ? byte : byte - 0x5F) % named.size()];
    }
    if (code == 0) {
      keyboard.press_break();
    } else {
      keyboard.press(code);
    }
  }
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> entries_of(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void empty_directory(const fs::path& directory) {
  for (const fs::directory_entry& entry : fs::directory_iterator(directory))
    fs::remove_all(entry.path());
}

// The run's own directory (the program reads and writes the current one) and a second one
// where the saved file is loaded and saved again.
struct Directories {
  fs::path run;
  fs::path again;
};

// The parent of both, under TMPDIR (a memory file system such as /dev/shm spares the disk the
// save's flushes), removed when the fuzzer ends; plain characters, since it must outlive every
// static object.
char top_directory[4096];

Directories& directories() {
  static Directories dirs = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::snprintf(top_directory, sizeof top_directory, "%s/agendor9_fuzz.XXXXXX",
                  tmp && *tmp ? tmp : "/tmp");
    check(mkdtemp(top_directory) != nullptr, "no temporary directory");
    std::atexit([] { fs::remove_all(top_directory); });
    Directories made{fs::path(top_directory) / "run", fs::path(top_directory) / "again"};
    fs::create_directory(made.run);
    fs::create_directory(made.again);
    check(chdir(made.run.c_str()) == 0, "cannot enter the temporary directory");
    return made;
  }();
  return dirs;
}

// Loads the data file of the directory as the program does at start, with today's date.
void load(store::NoteStore& notes, std::int32_t today) {
  notes.LOAD_NOTES(
      today, [](store::DataFile&, const store::NOTE_REC&) {},
      [](std::string_view error) {
        std::fprintf(stderr, "agendor9_fuzz: stop box '%.*s'\n", static_cast<int>(error.size()),
                     error.data());
        check(false, "the saved file did not load cleanly");
      });
}

// The list area of the list screen: rows 7 to 18, the date from column 15 (11 cells) and the
// note's text from column 29 (38 cells).
constexpr int kListFirstRow = 7;
constexpr int kListRows = 12;
constexpr int kDayColumn = 15;
constexpr int kTextColumn = 29;
constexpr std::size_t kDayWidth = 11;
constexpr std::size_t kTextWidth = 38;

std::string cells(const HeadlessDisplay& screen, int row, int column, std::size_t width) {
  std::string text;
  for (std::size_t i = 0; i < width; ++i)
    text += static_cast<char>(screen.at(row, column + static_cast<int>(i)).ch);
  return text;
}

// A field as the display shows it: the form service puts a blank for a NUL byte.
std::string shown(std::string_view field) {
  std::string text(field);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

bool row_shows(const HeadlessDisplay& screen, int row, const store::NOTE_REC* note) {
  std::string day = cells(screen, row, kDayColumn, kDayWidth);
  std::string text = cells(screen, row, kTextColumn, kTextWidth);
  if (!note) return day == std::string(day.size(), ' ') && text == std::string(text.size(), ' ');
  return day == shown(note->NOTE_DAY()) && text == shown(note->NOTE_TEXT());
}

// The twelve lines on the screen are the list from some top line on, blank behind its end.
bool screen_shows_list(const HeadlessDisplay& screen, const store::NoteList& list) {
  int count = list.LIST_COUNT();
  for (int top = 1; top <= std::max(count, 1); ++top) {
    bool all = true;
    for (int line = 0; line < kListRows && all; ++line) {
      int n = top + line;
      const std::optional<store::NOTE_REC> note =
          n <= count ? std::optional(list.entry(n)) : std::nullopt;
      all = row_shows(screen, kListFirstRow + line, note ? &*note : nullptr);
    }
    if (all) return true;
  }
  return false;
}

void check_saved(const fs::path& run, std::string_view before, std::int32_t today,
                 const HeadlessDisplay& screen) {
  check(entries_of(run) == std::vector<std::string>{"AGENDO.BAK", "AGENDO.FIL"},
        "a save left other files than AGENDO.FIL and AGENDO.BAK");
  check(read_file(run / "AGENDO.BAK") == before, "AGENDO.BAK is not the file before the save");
  const std::string saved = read_file(run / "AGENDO.FIL");

  platform::FileSystem& files = platform::system_files();
  const fs::path& again = directories().again;
  empty_directory(again);
  write_file(again / "AGENDO.FIL", saved);
  store::NoteStore reloaded(files, again.string());
  load(reloaded, today);
  check(screen_shows_list(screen, reloaded.NOTE_LIST),
        "the saved file does not load back to the list on the screen");
  check(reloaded.SAVE_NOTES().saved, "the reloaded list could not be saved");
  check(read_file(again / "AGENDO.FIL") == saved, "the reloaded list saves differently");
}

// The next start after a kill (which finishes or undoes a save cut short) finds the file as it
// was, or the saved list complete with the file before it as AGENDO.BAK; no other file stays.
void check_after_kill(const fs::path& run, std::string_view before, std::int32_t today,
                      const std::optional<HeadlessDisplay>& screen) {
  {
    store::NoteStore next_start(platform::system_files(), run.string());
    load(next_start, today);
  }
  if (read_file(run / "AGENDO.FIL") == before) {
    // Not saved, or saved unchanged: a backup, if any, holds the same bytes.
    std::vector<std::string> names = entries_of(run);
    check(names == std::vector<std::string>{"AGENDO.FIL"} ||
              (names == std::vector<std::string>{"AGENDO.BAK", "AGENDO.FIL"} &&
               read_file(run / "AGENDO.BAK") == before),
          "a kill left other files, or a backup unlike the data file");
    return;
  }
  check(screen.has_value(), "AGENDO.FIL changed without a key");
  check_saved(run, before, today, *screen);
}

}  // namespace

// Bytes 0-2: today's date; bytes 3-4: the length of the data file that follows; byte 5: bit 7
// kills the program at file call (byte & 0x3F) + 1, bit 6 takes hard links away; the rest: the
// keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const fs::path& run = directories().run;
  empty_directory(run);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::int32_t today =
      values::kFirstDay + (data[0] | data[1] << 8 | data[2] << 16) % (kLastToday - 3);
  const std::size_t file_size = (data[3] | data[4] << 8) % (size - kHeader + 1);
  const std::string before(input.substr(kHeader, file_size));
  write_file(run / "AGENDO.FIL", before);

  platform::headless::FailingFiles files;
  const int kill_at = data[5] >= 0x80 ? (data[5] & 0x3F) + 1 : 0;
  if (kill_at) files.kill_at(kill_at);
  if (data[5] & 0x40) files.fail_from(platform::headless::FileCall::kLink, 1, EPERM);
  platform::headless::HeadlessMachine headless(files);
  press_keys_of(input.substr(kHeader + file_size), headless.keyboard);
  // The display as it was when the program last asked for a key.
  std::optional<HeadlessDisplay> last_screen;
  headless.keyboard.on_key_request = [&] { last_screen = headless.display; };
  // Waits and tones together may not take longer than the keys and the notes allow.
  std::size_t lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const auto bound =
      static_cast<std::uint32_t>((headless.keyboard.keys_left() + lines + 8) * kPeriodsPerStep);
  auto within_bound = [&](std::uint32_t periods) {
    check(headless.timer.periods() + periods <= bound,
          "the program waited longer than its keys and notes allow");
  };
  headless.timer.on_wait = within_bound;
  headless.speaker.on_play = [&](const platform::headless::Sound& sound) {
    within_bound(sound.periods);
  };
  // Tones only take their time.
  headless.speaker.heard = false;
  headless.date.set(values::YEAR(today), values::MONTH(today), values::DAY(today));
  headless.environment.values["PATH"] = AGENDOR9_HELP_DIRECTORY;

  bool returned = false;
  bool killed = false;
  try {
    check(app::run(headless.machine()) == 0, "the program returned an exit code other than 0");
    returned = true;
  } catch (const platform::headless::KeysRanOut&) {
  } catch (const platform::headless::ProgramEnded& ended) {
    check(ended.code == 0, "the program ended with an exit code other than 0");
  } catch (const platform::headless::Killed&) {
    killed = true;
  }

  if (killed) {
    check_after_kill(run, before, today, last_screen);
    return 0;
  }

  if (returned && fs::exists(run / "AGENDO.BAK")) {
    check(last_screen.has_value(), "a save without a key");
    check_saved(run, before, today, *last_screen);
  } else {
    check(entries_of(run) == std::vector<std::string>{"AGENDO.FIL"},
          "a run without a save left other files than AGENDO.FIL");
    check(read_file(run / "AGENDO.FIL") == before, "a run without a save changed AGENDO.FIL");
  }
  return 0;
}
