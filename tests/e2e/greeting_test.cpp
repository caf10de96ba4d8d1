// The project's greeting program as the whole program starts it for a birthday: found beside a
// build-tree program, its screen in the terminal, the list back after a key and the data file
// unchanged; and a program with no greeting program anywhere, which shows the alert instead.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/fake_date.hpp"
#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

constexpr int kTimeoutMs = 15000;
const std::string kBirthday = "69393PDEC 25, MARCumplea\xa4os de Ana\r\n";
constexpr const char* kAnaOnScreen = "Cumplea\xc3\xb1os de Ana";

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

// The program at 10:00 UTC on 25 December 1990, the monotonic clock left real, as over SSH (so
// that the terminal's bell stands in for the sound card).
Launch on_christmas_1990(const TestDirectory& directory, const std::string& binary) {
  std::vector<std::string> environment = fake_date_environment("1990-12-25");
  environment.emplace_back("SSH_CONNECTION=192.0.2.1 50000 192.0.2.2 22");
  return {.command = {binary}, .directory = directory.path(), .environment = environment};
}

void expect_ended_with_0(PtyTerminal& terminal) {
  int status = terminal.wait_exit(kTimeoutMs);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << terminal.screen_text();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(terminal.screen().alternate_screen());
}

// In the display's 25 rows and in the usual window of 24, which shows the display's rows 2-25:
// the greeting's frame, from its top corner to its bottom one, is all seen.
TEST(GreetingProgram, BirthdayShowsOurGreetingThenTheListComesBack) {
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), kBirthday);
    Launch launch = on_christmas_1990(directory, AGENDOR9_BINARY);
    launch.rows = rows;
    PtyTerminal terminal(launch);
    ASSERT_TRUE(terminal.wait_for("Pulse una tecla para seguir", kTimeoutMs))
        << terminal.screen_text();
    const std::string screen = terminal.screen_text();
    EXPECT_NE(screen.find(kAnaOnScreen), std::string::npos) << screen;
    EXPECT_NE(screen.find("Hoy es 25/12/1990"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\u2588"), std::string::npos) << "no large letters\n" << screen;
    const int frame_top = 3 - (25 - rows);  // the display's row 3 in the window
    EXPECT_EQ(terminal.screen().attribute(frame_top, 1), 0x1B);
    EXPECT_EQ(terminal.screen().character(frame_top, 1), U'\u2554') << screen;
    EXPECT_EQ(terminal.screen().character(rows, 1), U'\u255A') << screen;
    EXPECT_EQ(screen.find("ANIVERSARIOS"), std::string::npos) << "the list shows through";
    // Without sound the song is one bell.
    terminal.pump(300);
    EXPECT_EQ(std::count(terminal.output().begin(), terminal.output().end(), '\a'), 1);

    terminal.type("x");
    ASSERT_TRUE(terminal.wait_gone("Pulse una tecla para seguir", kTimeoutMs))
        << terminal.screen_text();
    ASSERT_TRUE(terminal.wait_for("ANIVERSARIOS", kTimeoutMs)) << terminal.screen_text();
    EXPECT_TRUE(terminal.wait_for(kAnaOnScreen, kTimeoutMs)) << terminal.screen_text();
    terminal.type(keys::kShiftEsc);
    expect_ended_with_0(terminal);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), kBirthday);
    EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
  }
}

TEST(GreetingProgram, NoGreetingProgramAnywhereShowsTheAlertForTheTunesTime) {
  if (std::filesystem::exists(AGENDOR9_LIBEXEC_DIR "/BRINDOX2.EXE"))
    GTEST_SKIP() << "an installed greeting program would be found";
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), kBirthday);
  // A copy outside the build tree finds no greeting program beside it.
  std::filesystem::create_directory(directory.file("bin"));
  const std::string copy = directory.file("bin/agendor9");
  std::filesystem::copy_file(AGENDOR9_BINARY, copy);
  PtyTerminal terminal(on_christmas_1990(directory, copy));
  const char* alert =
      "En el d\xc3\xad"
      "a de hoy, 25/12/90, hay aniversarios marcados";
  ASSERT_TRUE(terminal.wait_for(alert, kTimeoutMs)) << terminal.screen_text();
  long long shown = now_ms();
  ASSERT_TRUE(terminal.wait_gone(alert, kTimeoutMs));
  long long lasted = now_ms() - shown;
  EXPECT_GT(lasted, 3000);  // four tones of 7, 5, 3 and 45 timer periods: 3.3 seconds
  EXPECT_LT(lasted, 5000);
  ASSERT_TRUE(terminal.wait_for(kAnaOnScreen, kTimeoutMs)) << terminal.screen_text();
  terminal.type(keys::kShiftEsc);
  expect_ended_with_0(terminal);
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), kBirthday);
}

TEST(GreetingProgram, CommandLineAsTheMainProgramHasIt) {
  // The exit code and what is printed first: on standard output for 0, else on standard error.
  const std::tuple<std::vector<std::string>, int, std::string> cases[] = {
      {{"--help"}, 0, "Usage: BRINDOX2.EXE\n"},
      {{"--version"},
       0,
       "BRINDOX2.EXE (agendor9) 9.0.0\nCopyright (C) 2026 the agendor9 authors.\nLicense MIT"},
      {{"--bogus"},
       2,
       "BRINDOX2.EXE: unknown option '--bogus'\nTry 'BRINDOX2.EXE --help' for more information.\n"},
      {{"AGENDO.FIL"},
       2,
       "BRINDOX2.EXE: unexpected argument 'AGENDO.FIL'\nTry 'BRINDOX2.EXE --help' for more "
       "information.\n"},
      {{}, 1, "BRINDOX2.EXE: needs a terminal on standard input and standard output\n"},
  };
  for (const auto& [arguments, code, first] : cases) {
    SCOPED_TRACE(arguments.empty() ? "(no arguments, no terminal)" : arguments.front());
    const ShellRun run = run_from_shell({.arguments = arguments, .program = BRINDOX2_BINARY});
    EXPECT_EQ(run.code, code);
    EXPECT_EQ((code == 0 ? run.out : run.err).substr(0, first.size()), first);
    EXPECT_EQ(code == 0 ? run.err : run.out, "");
  }
  ShellRun help = run_from_shell({.arguments = {"--help"}, .program = BRINDOX2_BINARY});
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 79u) << line;
  ShellRun closed = run_from_shell(
      {.arguments = {"--version"}, .output_closed = true, .program = BRINDOX2_BINARY});
  EXPECT_EQ(closed.code, 1);
  EXPECT_EQ(closed.err, "BRINDOX2.EXE: cannot write to standard output: Broken pipe\n");
}

}  // namespace
}  // namespace e2e
