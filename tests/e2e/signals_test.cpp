// Signals to the real program at each of its screens, and the window changing size under the
// note form: the terminal is given back as it was, AGENDO.FIL is never touched, and the exit
// status tells the signal. A stop from outside gives the terminal back and the program takes it
// again when it goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

const std::vector<std::string> kDataOnly = {"AGENDO.FIL"};

// The terminal as it was before the program: main screen, cursor shown as the default block,
// and the modes taken back before the program left the alternate screen.
void expect_given_back(const PtyTerminal& terminal) {
  EXPECT_FALSE(terminal.screen().alternate_screen());
  EXPECT_TRUE(terminal.screen().cursor_visible());
  EXPECT_EQ(terminal.screen().cursor_shape(), 1);
  const std::string& out = terminal.output();
  std::size_t leave = out.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(out.rfind("\x1b[?7h"), leave);   // autowrap on
  EXPECT_LT(out.rfind("\x1b[>4m"), leave);   // modifyOtherKeys off
  EXPECT_LT(out.rfind("\x1b[0m"), leave);    // attributes reset
  EXPECT_LT(out.rfind("\x1b[?25h"), leave);  // cursor shown
}

// Shift-Esc on the list: the program ends with 0, gives the terminal back and leaves the data
// file as it was.
void expect_ends_unsaved(PtyTerminal& terminal, const std::string& data_file,
                         const std::string& data) {
  terminal.type(keys::kShiftEsc);
  int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_given_back(terminal);
  EXPECT_EQ(read_bytes(data_file), data);
}

struct Place {
  const char* name;
  std::string keys;   // from the list to the place
  const char* shown;  // what is on the screen there
};

const Place kPlaces[] = {
    {"list", "", "NOTA 0"},
    {"note form", std::string(keys::kIns) + "12", "ENTRE UNA NOTA"},
    {"calendar", std::string(keys::kF10), "Memoria libre"},
};

TEST(Signals, EndingSignalsAtEveryScreen) {
  const std::string data = notes_file(40);
  for (const Place& place : kPlaces) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(std::string(place.name) + ", signal " + std::to_string(signal_number));
      TestDirectory directory;
      write_bytes(directory.file("AGENDO.FIL"), data);
      PtyTerminal terminal(program_in(directory));
      ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
      terminal.type(place.keys);
      ASSERT_TRUE(shows(terminal, place.shown)) << terminal.screen_text();
      terminal.signal(signal_number);
      int status = terminal.wait_exit(kStartMs);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), signal_number);
      expect_given_back(terminal);
      EXPECT_EQ(directory.names(), kDataOnly);
      EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
    }
  }
}

// Every other signal whose default action ends the process: the same as SIGTERM.
TEST(Signals, EveryEndingSignalGivesTheTerminalBack) {
  const std::string data = notes_file(3);
  const int signals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,  SIGPIPE,
                         SIGIO,   SIGPWR,  SIGSYS,  SIGTRAP, SIGSTKFLT, SIGRTMIN, SIGRTMAX};
  for (int signal_number : signals) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), data);
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    const termios before = terminal.line_modes();
    ASSERT_FALSE(before.c_lflag & ICANON);
    terminal.signal(signal_number);
    int status = terminal.wait_exit(kStartMs);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    expect_given_back(terminal);
    const termios after = terminal.line_modes();
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
  }
}

// SIGTSTP, SIGTTIN and SIGTTOU from outside: the terminal goes back as at a normal end (screen,
// modes and line modes), the program stops; SIGCONT takes the terminal again and shows the whole
// screen anew, and the program goes on where it was.
TEST(Signals, StoppedAndContinued) {
  const std::string data = notes_file(3);
  for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), data);
    Launch launch = program_in(directory);
    launch.job_control = true;
    PtyTerminal terminal(launch);
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    const termios taken = terminal.line_modes();
    terminal.signal(signal_number);
    ASSERT_TRUE(terminal.wait_stopped(kStartMs)) << terminal.screen_text();
    expect_given_back(terminal);
    const termios stopped = terminal.line_modes();
    EXPECT_TRUE(stopped.c_lflag & ICANON);
    EXPECT_TRUE(stopped.c_lflag & ECHO);
    EXPECT_EQ(terminal.screen_text().find("NOTA 0"), std::string::npos);
    terminal.signal(SIGCONT);
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    EXPECT_TRUE(terminal.screen().alternate_screen());
    EXPECT_TRUE(shows(terminal, "ANIVERSARIOS")) << terminal.screen_text();
    const termios again = terminal.line_modes();
    EXPECT_EQ(again.c_lflag, taken.c_lflag);
    EXPECT_EQ(again.c_iflag, taken.c_iflag);
    // Keys act again: Down brings the next note to the top line.
    terminal.type(keys::kDown);
    ASSERT_TRUE(terminal.wait_gone("NOTA 0", kStartMs)) << terminal.screen_text();
    expect_ends_unsaved(terminal, directory.file("AGENDO.FIL"), data);
  }
}

// kill -TSTP, then the shell's bg: continued in the background, the program does not take the
// terminal (no screen, no raw modes, nothing written, no input eaten) but stops again, as a
// program that touches the terminal from the background does, until the shell's fg brings it
// back; then it shows the screen anew and takes its keys.
TEST(Signals, ContinuedInTheBackgroundWaitsForTheForeground) {
  const std::string data = notes_file(3);
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), data);
  Launch launch = program_in(directory);
  launch.job_control = true;
  PtyTerminal terminal(launch);
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.signal(SIGTSTP);
  ASSERT_TRUE(terminal.wait_stopped(kStartMs)) << terminal.screen_text();
  ASSERT_TRUE(terminal.shell_takes_the_terminal());
  const std::size_t written = terminal.output().size();
  terminal.signal(SIGCONT);
  terminal.pump(300);
  EXPECT_TRUE(terminal.wait_stopped(kStartMs));
  EXPECT_EQ(terminal.output().size(), written);
  EXPECT_FALSE(terminal.screen().alternate_screen());
  EXPECT_TRUE(terminal.line_modes().c_lflag & ICANON);
  ASSERT_TRUE(terminal.foreground());
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  EXPECT_TRUE(terminal.screen().alternate_screen());
  terminal.type(keys::kDown);
  ASSERT_TRUE(terminal.wait_gone("NOTA 0", kStartMs)) << terminal.screen_text();
  expect_ends_unsaved(terminal, directory.file("AGENDO.FIL"), data);
}

// SIGINT is the PC's Ctrl-Break: the stop box at every screen; Esc in it ends the program at
// once with exit code 0, nothing written.
TEST(Signals, InterruptIsCtrlBreakAtEveryScreen) {
  const std::string data = notes_file(40);
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), data);
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    terminal.type(place.keys);
    ASSERT_TRUE(shows(terminal, place.shown)) << terminal.screen_text();
    terminal.signal(SIGINT);
    ASSERT_TRUE(shows(terminal, "Press Esc to quit program")) << terminal.screen_text();
    terminal.type(keys::kEsc);
    int status = terminal.wait_exit(kStartMs);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_given_back(terminal);
    EXPECT_EQ(directory.names(), kDataOnly);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
  }
}

// Today's day number in the program's time zone (the launch sets TZ=UTC).
int today_day_number() {
  using namespace std::chrono;
  const sys_days today = floor<days>(system_clock::now());
  return static_cast<int>((today - sys_days{year{1801} / January / 1}).count()) + 4;
}

// The terminal's window closing while the alert tune plays (the alert window waits for no key):
// the hang-up signal sent, or the terminal closed, which makes the kernel send it.
TEST(Signals, HangUpWhileTheAlertTunePlays) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "terminal closed" : "SIGHUP sent");
    TestDirectory directory;
    char line[64];
    std::snprintf(line, sizeof line, "%05dPJAN  1, LUNHOY TOCA\r\n", today_day_number());
    const std::string data = line + notes_file(3);
    write_bytes(directory.file("AGENDO.FIL"), data);
    PtyTerminal terminal(program_in(directory));
    // The alert window stays for its tune, about 3.3 seconds.
    ASSERT_TRUE(shows(terminal, "hay aniversarios marcados")) << terminal.screen_text();
    if (closed)
      terminal.hang_up();
    else
      terminal.signal(SIGHUP);
    int status = terminal.wait_exit(kStartMs);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    if (!closed) expect_given_back(terminal);
    EXPECT_EQ(directory.names(), kDataOnly);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
  }
}

TEST(Signals, WindowTooSmallAndBackWhileTheFormIsOpen) {
  TestDirectory directory;
  const std::string data = notes_file(3);
  write_bytes(directory.file("AGENDO.FIL"), data);
  PtyTerminal terminal(program_in(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(keys::kIns);
  terminal.type("12");
  ASSERT_TRUE(shows(terminal, "Fecha: 12/")) << terminal.screen_text();
  terminal.resize(22, 80);
  ASSERT_TRUE(shows(terminal, "necesita una ventana de al menos 80 x 23"))
      << terminal.screen_text();
  terminal.resize(25, 80);
  // The form comes back as it was, the typed month kept, and goes on.
  ASSERT_TRUE(shows(terminal, "ENTRE UNA NOTA")) << terminal.screen_text();
  EXPECT_TRUE(shows(terminal, "Fecha: 12/")) << terminal.screen_text();
  terminal.type("25\r\rBoda\r\r");
  terminal.type(keys::kCtrlEnter);
  ASSERT_TRUE(terminal.wait_gone("ENTRE UNA NOTA", kStartMs)) << terminal.screen_text();
  EXPECT_TRUE(shows(terminal, "DEC 25")) << terminal.screen_text();
  EXPECT_TRUE(shows(terminal, "Boda")) << terminal.screen_text();
  expect_ends_unsaved(terminal, directory.file("AGENDO.FIL"), data);
}

}  // namespace
}  // namespace e2e
