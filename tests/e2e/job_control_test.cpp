// The program as a job of an interactive shell (bash with job control, in the terminal it
// leads): Ctrl-Z stops it as in every other full-screen program, in each form terminals send it,
// the shell reports it and shows its prompt, and fg brings the screen back as it was; a stop
// during the alert keeps the alert's time left, tune and all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>

#include <string>
#include <vector>

#include "tests/e2e/fake_date.hpp"
#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

constexpr std::string_view kPrompt = "shell$ ";

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

// bash, interactive, without the user's start files or history; the program's sound library
// finds no device, so that each tone rings the bell, which the emulator counts.
Launch shell_in(const TestDirectory& directory, std::vector<std::string> environment = {}) {
  write_bytes(directory.file("no-sound.conf"), "");
  environment.insert(environment.end(), {"PS1=" + std::string(kPrompt), "HISTFILE=",
                                         "ALSA_CONFIG_PATH=" + directory.file("no-sound.conf")});
  return {.command = {"/bin/bash", "--norc", "--noprofile", "-i"},
          .directory = directory.path(),
          .environment = environment};
}

int occurrences(const std::string& text, std::string_view word) {
  int count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

// Pumps until the shell has reported the stop that many times and shown its prompt after it.
bool shell_reports_stop(PtyTerminal& terminal, int stops) {
  for (int waited = 0; waited < kStartMs; waited += 20) {
    const std::string text = terminal.screen_text();
    const std::size_t last = text.rfind("Stopped");
    if (!terminal.screen().alternate_screen() && occurrences(text, "Stopped") >= stops &&
        text.find(kPrompt, last) != std::string::npos)
      return true;
    terminal.pump(20);
  }
  return false;
}

// Pumps until the screen is exactly the text again; false after the timeout.
bool screen_back(PtyTerminal& terminal, const std::string& text) {
  for (int waited = 0; waited < kStartMs; waited += 20) {
    if (terminal.screen().alternate_screen() && terminal.screen_text() == text) return true;
    terminal.pump(20);
  }
  return false;
}

// Pumps until the shell waits for a command: its prompt on the last line written, the program's
// screen gone (what is typed before would reach the program as it ends).
bool shell_waits(PtyTerminal& terminal) {
  for (int waited = 0; waited < kStartMs; waited += 20) {
    int row = terminal.screen().rows();
    while (row > 1 && terminal.screen().text(row).find_first_not_of(' ') == std::string::npos)
      --row;
    const std::string last = terminal.screen().text(row);
    if (!terminal.screen().alternate_screen() &&
        last.substr(0, last.find_last_not_of(' ') + 1) + " " == kPrompt)
      return true;
    terminal.pump(20);
  }
  return false;
}

void leave_program_and_shell(PtyTerminal& terminal) {
  terminal.type(keys::kShiftEsc);
  ASSERT_TRUE(shell_waits(terminal)) << terminal.screen_text();
  terminal.type("exit\r");
  EXPECT_TRUE(WIFEXITED(terminal.wait_exit(kStartMs))) << terminal.screen_text();
}

TEST(JobControl, CtrlZStopsTheProgramAndFgBringsItBack) {
  struct Case {
    const char* terminal;
    const char* ctrl_z;
  };
  const Case cases[] = {
      {"xfce4-terminal, tmux, the console", "\x1a"},
      {"kitty", "\x1b[122;5u"},
      {"xterm with modifyOtherKeys", "\x1b[27;5;122~"},
  };
  TestDirectory directory;
  const std::string data = notes_file(3);
  write_bytes(directory.file("AGENDO.FIL"), data);
  PtyTerminal terminal(shell_in(directory));
  ASSERT_TRUE(shell_waits(terminal)) << terminal.screen_text();
  terminal.type(std::string(AGENDOR9_BINARY) + "\r");
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(keys::kDown);
  ASSERT_TRUE(terminal.wait_gone("NOTA 0", kStartMs)) << terminal.screen_text();
  terminal.pump(100);
  int stops = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    const std::string before = terminal.screen_text();
    terminal.type(c.ctrl_z);
    ASSERT_TRUE(shell_reports_stop(terminal, ++stops)) << terminal.screen_text();
    terminal.type("fg\r");
    EXPECT_TRUE(screen_back(terminal, before)) << terminal.screen_text();
  }
  // It goes on where it was: Up brings the first note back to the top line.
  terminal.type(keys::kUp);
  EXPECT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  leave_program_and_shell(terminal);
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
}

// A program that no shell waits for (here the leader of the terminal's session) cannot be
// stopped by the system: Ctrl-Z gives the terminal back and takes it again at once, as SIGTSTP
// does there, and the program goes on.
TEST(JobControl, WithoutAShellCtrlZGivesTheTerminalBackAndGoesOn) {
  TestDirectory directory;
  const std::string data = notes_file(3);
  write_bytes(directory.file("AGENDO.FIL"), data);
  PtyTerminal terminal(program_in(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  const std::size_t before = terminal.output().size();
  terminal.type("\x1a");
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.pump(300);
  const std::size_t left = terminal.output().find("\x1b[?1049l", before);
  ASSERT_NE(left, std::string::npos) << "the terminal was not given back";
  EXPECT_NE(terminal.output().find("\x1b[?1049h", left), std::string::npos);
  EXPECT_TRUE(terminal.screen().alternate_screen());
  terminal.type(keys::kDown);
  EXPECT_TRUE(terminal.wait_gone("NOTA 0", kStartMs)) << terminal.screen_text();
  terminal.type(keys::kShiftEsc);
  EXPECT_TRUE(WIFEXITED(terminal.wait_exit(kStartMs)));
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
}

// Stopped 1 second into the alert and brought back 4 seconds later: the program's clock did not
// run meanwhile, so the alert is shown again for the time it had left, with its tune (the
// tone under way rings again), about 3.3 seconds in all.
TEST(JobControl, AStopDuringTheAlertKeepsItsTimeLeft) {
  constexpr const char* kAlert = "hay aniversarios marcados";
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), "69393PDEC 25, MARBoda\r\n");
  PtyTerminal terminal(shell_in(directory, fake_date_environment("1990-12-25")));
  ASSERT_TRUE(shell_waits(terminal)) << terminal.screen_text();
  terminal.type(std::string(AGENDOR9_BINARY) + "\r");
  ASSERT_TRUE(shows(terminal, kAlert)) << terminal.screen_text();
  const long long shown = now_ms();
  terminal.pump(1000);
  terminal.type("\x1a");
  const long long stopped = now_ms();
  ASSERT_TRUE(shell_reports_stop(terminal, 1)) << terminal.screen_text();
  terminal.pump(4000);
  const int bells = terminal.screen().bells();
  terminal.type("fg\r");
  ASSERT_TRUE(shows(terminal, kAlert)) << terminal.screen_text();
  const long long back = now_ms();
  terminal.pump(1000);
  EXPECT_NE(terminal.screen_text().find(kAlert), std::string::npos) << terminal.screen_text();
  ASSERT_TRUE(terminal.wait_gone(kAlert, kStartMs)) << terminal.screen_text();
  const long long seen = (stopped - shown) + (now_ms() - back);
  EXPECT_GT(seen, 3000);
  EXPECT_LT(seen, 5000);
  EXPECT_GT(terminal.screen().bells(), bells) << "no tone after fg";
  EXPECT_TRUE(shows(terminal, "Boda")) << terminal.screen_text();
  leave_program_and_shell(terminal);
}

}  // namespace
}  // namespace e2e
