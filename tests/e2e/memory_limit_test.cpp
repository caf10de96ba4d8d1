// The program under a ladder of data-size limits (prlimit --data), from below what an empty
// start needs to enough for the whole notes file, in steps smaller than the allocations on its
// way: every run either answers the lack of memory as the program does ("INSUFFICIENT MEMORY",
// and it goes on with what it has) or ends with a message on standard error and the terminal
// given back; never an abort or a core, and the data file is never touched by it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

constexpr const char* kPrlimit = "/usr/bin/prlimit";
// From below what the program's libraries need to be loaded at all, up: the step is smaller than
// the read-ahead block, the list's blocks of notes, its index and the save's block of lines.
constexpr long kLowestLimit = 256 * 1024;
constexpr long kStep = 24 * 1024;
constexpr long kHighestLimit = 16 * 1024 * 1024;
constexpr int kNotes = 3000;
constexpr int kStepMs = 3000;

// ASan reserves terabytes of address space for its shadow memory, so that no data-size limit
// lets the program of that build start at all: the ladder runs in the other builds.
bool built_with_address_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

std::vector<std::string> limited(long limit) {
  return {kPrlimit, "--data=" + std::to_string(limit)};
}

// The dynamic loader's own words when it cannot map the program's libraries under the limit:
// the program has not started, and said so.
bool loader_refused(const std::string& output) {
  return output.find("error while loading shared libraries") != std::string::npos ||
         output.find("cannot allocate") != std::string::npos;
}

bool has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// What a run of the screens did.
struct ScreensRun {
  int status = -1;
  std::string output;
  std::set<std::string> seen;  // the answers it gave on the way
  bool given_back = true;
};

// Pumps until one of the texts is on the screen (the index of the first found) or the program
// has ended (-1, its status set), for at most kStepMs (-2).
int await(PtyTerminal& terminal, std::initializer_list<std::string_view> texts, int& status) {
  for (int waited = 0; waited < kStepMs; waited += 20) {
    const std::string screen = terminal.screen_text();
    int index = 0;
    for (std::string_view text : texts) {
      if (has(screen, text)) return index;
      ++index;
    }
    status = terminal.wait_exit(0);
    if (status >= 0) return -1;
  }
  return -2;
}

// The words of a box from where they start to the blanks behind them.
std::string words_at(const std::string& screen, std::size_t start) {
  std::string words;
  for (std::size_t i = start; i < screen.size() && screen[i] >= ' ' && screen[i] < 0x7F; ++i) {
    if (screen[i] == ' ' && i + 1 < screen.size() && screen[i + 1] == ' ') break;
    words += screen[i];
  }
  while (!words.empty() && words.back() == ' ')
    words.pop_back();
  return words;
}

// The list, then help, the calendar, a note added and the save, as far as the run gets. Each
// box on the way is noted and answered: Enter goes on past the stop box of loading, any key
// past the program's stop or a message (whose action is then done with); Shift-Esc ends a run
// that the save did not end.
ScreensRun run_screens(const TestDirectory& directory, long limit) {
  constexpr std::string_view kStopBox = "Press Esc to quit program";
  constexpr std::string_view kProgramStop = "Press any key to end the program";
  constexpr std::string_view kNotSaved = "NOT SAVED";
  constexpr std::string_view kMemory = "INSUFFICIENT MEMORY";
  constexpr std::string_view kNothing = "\x01";  // the step ends the program or shows a box
  struct Step {
    std::string keys;
    std::string_view shows;
    bool settles = false;  // a box may still come after it shows
  };
  const std::vector<Step> steps = {
      // The stop box of loading comes after the list's first frame.
      {"", "Hoy es", true},
      {"\x1bOP", "Esc: volver"},
      {std::string(keys::kEsc), "Hoy es"},
      {std::string(keys::kF10), "Memoria libre"},
      {std::string(keys::kEsc), "Hoy es"},
      {std::string(keys::kIns), "ENTRE UNA NOTA"},
      {"1225\r\rBoda\rIglesia\r\x1b[13;5u", "DEC 25,"},
      {std::string(keys::kCtrlEnter), kNothing},
      {std::string(keys::kShiftEsc), kNothing},
  };
  ScreensRun run;
  PtyTerminal terminal(program_in(directory, limited(limit)));
  for (const Step& step : steps) {
    if (run.status >= 0) break;
    terminal.type(step.keys);
    for (bool settled = !step.settles; run.status < 0;) {
      const int found =
          await(terminal, {kStopBox, kProgramStop, kNotSaved, kMemory, step.shows}, run.status);
      if (found < 0) break;
      const std::string screen = terminal.screen_text();
      if (found == 0) {
        run.seen.insert(has(screen, kMemory) ? "stop box: memory" : "stop box");
        terminal.type(keys::kEnter);
        terminal.wait_gone(kStopBox, kStepMs);
      } else if (found == 1) {
        run.seen.insert("program stop");
        terminal.type(" ");
        terminal.wait_gone(kProgramStop, kStepMs);
      } else if (found == 2 || found == 3) {
        const std::string words = words_at(screen, screen.find(found == 2 ? kNotSaved : kMemory));
        run.seen.insert(words);
        terminal.type(" ");
        terminal.wait_gone(words, kStepMs);
        break;
      } else if (settled) {
        break;
      } else {
        terminal.pump(150);
        settled = true;
      }
    }
  }
  if (run.status < 0) run.status = terminal.wait_exit(kStepMs);
  run.output = terminal.output();
  if (has(run.output, "\x1b[?1049h"))
    run.given_back = !terminal.screen().alternate_screen() &&
                     run.output.rfind("\x1b[?1049l") > run.output.rfind("\x1b[?1049h");
  return run;
}

// The saved file: the note added on top (its day comes before 2070), then the notes as they were.
bool saved_with_the_note(const std::string& saved, const std::string& data) {
  return saved.size() > data.size() && saved.ends_with(data) &&
         saved.substr(0, saved.size() - data.size()).find("Boda") != std::string::npos;
}

TEST(MemoryLimit, ScreensOverALadderOfLimits) {
  if (built_with_address_sanitizer()) GTEST_SKIP() << "no data-size limit lets an ASan build run";
  const std::string data = notes_file(kNotes);
  std::set<std::string> answers;
  bool saved = false;
  for (long limit = kLowestLimit; limit <= kHighestLimit && !saved; limit += kStep) {
    SCOPED_TRACE("prlimit --data=" + std::to_string(limit));
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), data);
    const ScreensRun run = run_screens(directory, limit);
    answers.insert(run.seen.begin(), run.seen.end());
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << run.output;
    const int code = WEXITSTATUS(run.status);
    EXPECT_FALSE(has(run.output, "terminate called")) << run.output;
    EXPECT_FALSE(has(run.output, "bad_alloc")) << run.output;
    EXPECT_TRUE(run.given_back) << run.output;
    if (code == 127) {
      EXPECT_TRUE(loader_refused(run.output)) << run.output;
    } else if (code == 1) {
      // The program stop, or the end for lack of memory with its message.
      EXPECT_TRUE(run.seen.count("program stop") || has(run.output, "agendor9: out of memory"))
          << run.output;
      if (has(run.output, "agendor9: out of memory")) answers.insert("ended for memory");
    } else {
      EXPECT_EQ(code, 0) << run.output;
    }
    const std::string now = read_bytes(directory.file("AGENDO.FIL"));
    saved = code == 0 && saved_with_the_note(now, data);
    if (saved) {
      EXPECT_EQ(directory.names(), (std::vector<std::string>{"AGENDO.BAK", "AGENDO.FIL"}));
      EXPECT_EQ(read_bytes(directory.file("AGENDO.BAK")), data);
    } else {
      EXPECT_EQ(now, data);
      EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
    }
    if (HasFailure()) break;
  }
  EXPECT_TRUE(saved) << "no limit up to " << kHighestLimit << " let the note be saved";
  // The ladder went through the answers: the end for lack of memory at the start, and the stop
  // box of a load cut short (whose list is then never saved). A save of notes loaded from a file
  // gathers its lines in the memory that the load read them through, so that no limit that let
  // them load refuses their save.
  EXPECT_TRUE(answers.count("ended for memory"));
  EXPECT_TRUE(answers.count("stop box: memory"));
  EXPECT_TRUE(answers.count("NOT SAVED, AGENDO.FIL READ IN PART: INSUFFICIENT MEMORY"));
  EXPECT_FALSE(answers.count("NOT SAVED: INSUFFICIENT MEMORY"));
}

// n notes on today and the nine days after it (in UTC, as the runs from a shell have it).
std::string notes_from_today(int n) {
  using namespace std::chrono;
  const sys_days today = floor<days>(system_clock::now());
  // Day 4 is 1 January 1801.
  const int day = static_cast<int>((today - sys_days{year{1801} / January / 1}).count()) + 4;
  std::string bytes;
  for (int k = 0; k < n; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, "%05dPJAN  1, LUNNOTA %d\r\n", day + k % 10, k);
    bytes += line;
  }
  return bytes;
}

// The output without the export's time stamps, which move on from one run to the next.
std::string without_stamps(const std::string& out) {
  std::string kept;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    if (out.compare(at, 8, "DTSTAMP:") != 0) kept.append(out, at, end - at);
    at = end;
  }
  return kept;
}

// Each mode that runs from a shell, over the same ladder: it prints all it would print without a
// limit, or nothing and why on standard error with exit code 2.
TEST(MemoryLimit, ShellModesOverALadderOfLimits) {
  if (built_with_address_sanitizer()) GTEST_SKIP() << "no data-size limit lets an ASan build run";
  // On the real date: faketime's library cannot start under the lowest limits.
  const std::string data = notes_from_today(kNotes);
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), data);
  const std::vector<ShellCommand> modes = {
      {.arguments = {"--today"}, .directory = directory.path()},
      {.arguments = {"--next=30"}, .directory = directory.path()},
      {.arguments = {"--export-ical"}, .directory = directory.path()},
  };
  for (const ShellCommand& mode : modes) {
    SCOPED_TRACE(mode.arguments[0]);
    const ShellRun whole = run_from_shell(mode);
    ASSERT_EQ(whole.code, 0) << whole.err;
    bool printed = false;
    bool refused = false;
    for (long limit = kLowestLimit; limit <= kHighestLimit && !printed; limit += kStep) {
      SCOPED_TRACE("prlimit --data=" + std::to_string(limit));
      ShellCommand command = mode;
      command.program = kPrlimit;
      command.arguments = limited(limit);
      command.arguments.erase(command.arguments.begin());
      command.arguments.push_back(AGENDOR9_BINARY);
      command.arguments.insert(command.arguments.end(), mode.arguments.begin(),
                               mode.arguments.end());
      const ShellRun run = run_from_shell(command);
      ASSERT_NE(run.code, -1) << "ended by a signal: " << run.err;
      EXPECT_FALSE(has(run.err, "terminate called")) << run.err;
      if (run.code == 127) {
        EXPECT_TRUE(loader_refused(run.err)) << run.err;
      } else if (run.code == 2) {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("agendor9: ", 0), 0u) << run.err;
        refused = true;
      } else {
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(without_stamps(run.out) == without_stamps(whole.out))
            << run.out.size() << " bytes printed of " << whole.out.size();
        printed = true;
      }
      if (HasFailure()) break;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(printed) << "no limit up to " << kHighestLimit << " let it print";
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
    EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
  }
}

}  // namespace
}  // namespace e2e
