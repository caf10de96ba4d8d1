// The real terminal machine in a pseudo-terminal, driven by a small probe program: keys as real
// terminals send them, the window size, the greeting program, and every way out giving the
// terminal back.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/pty_terminal.hpp"
#include "tests/support/temp_dir.hpp"

namespace e2e {
namespace {

constexpr int kTimeoutMs = 10000;

class Machine : public testing::Test {
 protected:
  Launch probe(int rows = 25, int columns = 80) {
    return {.command = {MACHINE_PROBE},
            .directory = directory_.path(),
            .rows = rows,
            .columns = columns};
  }
  // The probe shows "KEY n: ..." for its n-th key press.
  static void expect_key(PtyTerminal& terminal, int n, const std::string& shown) {
    std::string text = "KEY " + std::to_string(n) + ": " + shown + " ";
    EXPECT_TRUE(terminal.wait_for(text, kTimeoutMs)) << text << "\n" << terminal.screen_text();
  }
  static void expect_given_back(const PtyTerminal& terminal) {
    EXPECT_FALSE(terminal.screen().alternate_screen());
    EXPECT_TRUE(terminal.screen().cursor_visible());
    const std::string& out = terminal.output();
    std::size_t leave = out.rfind("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(out.rfind("\x1b[?7h"), leave);
    EXPECT_LT(out.rfind("\x1b[>4m"), leave);
  }

  test_support::TempDir directory_;
};

TEST_F(Machine, KeysAsRealTerminalsSendThem) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"xterm Ctrl-Home", "\x1b[1;5H", "0x11B"},
      {"xterm modifyOtherKeys Shift-Esc", "\x1b[27;2;27~", "0x111"},
      {"kitty Ctrl-Enter", "\x1b[13;5u", "0x118"},
      {"kitty Ctrl-Esc", "\x1b[27;5u", "0x117"},
      {"VTE F1", "\x1bOP", "0x801"},
      {"Linux console F1", "\x1b[[A", "0x801"},
      {"rxvt Ctrl-PgUp", "\x1b[5^", "0x11C"},
      {"tmux Home", "\x1b[1~", "0x105"},
      {"Ctrl-J for Ctrl-Enter", "\n", "0x118"},
      {"Alt-X for Shift-Esc", "\x1bx", "0x111"},
      {"Alt-0 for F10",
       "\x1b"
       "0",
       "0x80A"},
      {"lone Esc", "\x1b", "0x100"},
      {"Enter", "\r", "0x101"},
      {"n tilde", "\xc3\xb1", "0xA4"},
      {"Ctrl-C", "\x03", "BREAK"},
      {"Ctrl-Q", "\x11", "0x251"},
      {"Ctrl-S", "\x13", "0x253"},
  };
  PtyTerminal terminal(probe());
  ASSERT_TRUE(terminal.wait_for("PROBE READY", kTimeoutMs)) << terminal.screen_text();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terminal.type(c.bytes);
    expect_key(terminal, ++n, c.shown);
  }
  // A reply the terminal sends is no key; a character with no code page 437 form is a refused
  // key press.
  terminal.type("\x1b[?62;22c\xe2\x82\xac");
  expect_key(terminal, ++n, "REFUSED");
  terminal.type("A");
  expect_key(terminal, ++n, "0x41");
  // SIGINT sent from outside is Ctrl-Break too.
  terminal.signal(SIGINT);
  expect_key(terminal, ++n, "BREAK");
  // The bottom right cell is written without scrolling the screen.
  EXPECT_EQ(terminal.screen().text(25).substr(0, 23), "bottom right corner -->");
  EXPECT_EQ(terminal.screen().character(25, 80), U'Z');
  EXPECT_EQ(terminal.screen().attribute(25, 80), 0x1E);
  terminal.type("q");
  int status = terminal.wait_exit(kTimeoutMs);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_given_back(terminal);
}

// ESCDELAY lengthens the wait after a lone Esc (for slow links): Esc and a key half a second
// later are still Alt with the key.
TEST_F(Machine, EscDelayFromTheEnvironment) {
  Launch launch = probe();
  launch.environment = {"ESCDELAY=1500"};
  PtyTerminal terminal(launch);
  ASSERT_TRUE(terminal.wait_for("PROBE READY", kTimeoutMs)) << terminal.screen_text();
  terminal.type("\x1b");
  terminal.pump(500);
  terminal.type("x");
  expect_key(terminal, 1, "0x111");
  terminal.type("q");
  EXPECT_EQ(terminal.wait_exit(kTimeoutMs), 0);
}

TEST_F(Machine, EveryWayOutGivesTheTerminalBack) {
  struct Case {
    const char* what;
    int signal_number;  // sent from outside, or 0
    const char* key;
    int exit_code;      // for an exit
    int ending_signal;  // for an end by a signal
  };
  const Case cases[] = {
      {"normal end", 0, "q", 0, 0},          {"end through the process", 0, "x", 3, 0},
      {"crash (abort)", 0, "c", 0, SIGABRT}, {"SIGTERM", SIGTERM, "", 0, SIGTERM},
      {"SIGHUP", SIGHUP, "", 0, SIGHUP},     {"SIGQUIT", SIGQUIT, "", 0, SIGQUIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal terminal(probe());
    ASSERT_TRUE(terminal.wait_for("PROBE READY", kTimeoutMs));
    terminal.type("i");  // the cursor shown, so that giving it back matters
    expect_key(terminal, 1, "0x69");
    if (c.signal_number) terminal.signal(c.signal_number);
    terminal.type(c.key);
    int status = terminal.wait_exit(kTimeoutMs);
    if (c.ending_signal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.ending_signal);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
    }
    expect_given_back(terminal);
    EXPECT_EQ(terminal.screen().cursor_shape(), 1);  // the shape reset to the default block
  }
}

TEST_F(Machine, SmallWindowWaitsForTheRightSize) {
  PtyTerminal terminal(probe(22, 80));
  ASSERT_TRUE(terminal.wait_for("agendor9 necesita una ventana de al menos 80 x 23", kTimeoutMs))
      << terminal.screen_text();
  EXPECT_NE(terminal.output().find("\x1b[8;25;80t"), std::string::npos);
  EXPECT_TRUE(terminal.wait_for("(ahora 80 x 22;", kTimeoutMs));
  terminal.type("a");  // typed blind: kept for when the window has grown
  terminal.pump(200);
  EXPECT_EQ(terminal.output().find("PROBE READY"), std::string::npos);
  terminal.resize(25, 80);
  ASSERT_TRUE(terminal.wait_for("PROBE READY", kTimeoutMs)) << terminal.screen_text();
  expect_key(terminal, 1, "0x61");
  terminal.type("b");
  expect_key(terminal, 2, "0x62");
  // Larger: the display centred, the rest blank.
  terminal.resize(30, 100);
  terminal.type("z");
  expect_key(terminal, 3, "0x7A");
  EXPECT_EQ(terminal.screen().text(3).substr(0, 21), std::string(10, ' ') + "PROBE READY");
  EXPECT_EQ(terminal.screen().text(1), std::string(100, ' '));
  EXPECT_EQ(terminal.screen().text(28), std::string(100, ' '));
  // Too small again, then Ctrl-C: the program ends.
  terminal.resize(20, 70);
  ASSERT_TRUE(terminal.wait_for("(ahora 70 x 20;", kTimeoutMs)) << terminal.screen_text();
  terminal.type("\x03");
  int status = terminal.wait_exit(kTimeoutMs);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_given_back(terminal);
}

TEST_F(Machine, GreetingProgramGetsTheTerminalAndLeavesNoTrace) {
  {
    std::ofstream script(directory_.path() + "/BRINDOX2.EXE");
    script << "#!/bin/sh\necho \"$#\" > started.txt\necho FELIZ CUMPLEANOS JUNK\n";
  }
  chmod((directory_.path() + "/BRINDOX2.EXE").c_str(), 0755);
  PtyTerminal terminal(probe());
  ASSERT_TRUE(terminal.wait_for("PROBE READY", kTimeoutMs));
  terminal.type("g");
  ASSERT_TRUE(terminal.wait_for("BACK FROM THE GREETING", kTimeoutMs)) << terminal.screen_text();
  std::ifstream marker(directory_.path() + "/started.txt");
  std::string arguments;
  std::getline(marker, arguments);
  EXPECT_EQ(arguments, "0");  // started without arguments
  // The program ran on the main screen, in the terminal's own modes; then everything came back.
  const std::string& out = terminal.output();
  std::size_t junk = out.find("FELIZ CUMPLEANOS JUNK");
  ASSERT_NE(junk, std::string::npos);
  EXPECT_LT(out.rfind("\x1b[?1049l", junk), junk);
  EXPECT_GT(out.find("\x1b[?1049h", junk), junk);
  EXPECT_TRUE(terminal.screen().alternate_screen());
  EXPECT_EQ(terminal.screen_text().find("JUNK"), std::string::npos);
  EXPECT_EQ(terminal.screen().text(1).substr(0, 11), "PROBE READY");
  EXPECT_EQ(terminal.screen_text().find("NO GREETING PROGRAM"), std::string::npos);
  terminal.type("q");
  EXPECT_EQ(terminal.wait_exit(kTimeoutMs), 0);
}

// A greeting program that leaves mouse reporting (every kind of it, in SGR encoding), focus
// events and the application keypad on: the program's screen comes back with none of them, so
// that a click sends nothing, and the window's focus and the keypad nothing but the key.
TEST_F(Machine, GreetingProgramLeavesNoModesOn) {
  {
    std::ofstream script(directory_.path() + "/BRINDOX2.EXE");
    script << "#!/bin/sh\nprintf '\\033[?1000h\\033[?1002h\\033[?1003h\\033[?1006h"
              "\\033[?1004h\\033='\n";
  }
  chmod((directory_.path() + "/BRINDOX2.EXE").c_str(), 0755);
  PtyTerminal terminal(probe());
  ASSERT_TRUE(terminal.wait_for("PROBE READY", kTimeoutMs));
  ASSERT_FALSE(terminal.screen().mouse_reporting());
  ASSERT_EQ(terminal.reports_of_focus_and_keypad(), "5");
  terminal.type("g");
  ASSERT_TRUE(terminal.wait_for("BACK FROM THE GREETING", kTimeoutMs)) << terminal.screen_text();
  EXPECT_FALSE(terminal.screen().mouse_reporting());
  EXPECT_EQ(terminal.reports_of_focus_and_keypad(), "5");
  terminal.type("q");
  EXPECT_EQ(terminal.wait_exit(kTimeoutMs), 0);
}

TEST_F(Machine, MissingGreetingProgramLeavesNoTrace) {
  PtyTerminal terminal(probe());
  ASSERT_TRUE(terminal.wait_for("PROBE READY", kTimeoutMs));
  std::size_t before = terminal.output().size();
  terminal.type("g");
  ASSERT_TRUE(terminal.wait_for("BACK FROM THE GREETING", kTimeoutMs));
  EXPECT_NE(terminal.screen_text().find("NO GREETING PROGRAM"), std::string::npos);
  std::string after = terminal.output().substr(before);
  EXPECT_EQ(after.find("\x1b[?1049l"), std::string::npos);
  EXPECT_EQ(after.find("\x1b[2J"), std::string::npos);
  terminal.type("q");
  EXPECT_EQ(terminal.wait_exit(kTimeoutMs), 0);
}

}  // namespace
}  // namespace e2e
