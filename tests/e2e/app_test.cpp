// The whole program in a pseudo-terminal read by libvterm: its first screen, a note added and
// saved, the alert, the greeting program, leaving without saving, the signals, a small window
// and Ctrl-Break. The date is set from outside with faketime; keys are written as the byte
// sequences of real terminals.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/pty_terminal.hpp"

namespace e2e {
namespace {

constexpr int kTimeoutMs = 15000;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

class Program : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/agendor9-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The program started on the given day at 10:00 UTC, the monotonic clock left real. In the
  // sanitizer build the address sanitizer is told that faketime's library loads before it.
  Launch on(const char* date, int rows = 25) {
    std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS")) sanitizer += std::string(":") + options;
    return {.command = {"faketime", std::string(date) + " 10:00:00", AGENDOR9_BINARY},
            .directory = directory_,
            .environment = {"FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC", sanitizer},
            .rows = rows};
  }
  std::string path(const char* name) const { return directory_ + "/" + name; }
  static void expect_ended(PtyTerminal& terminal, int code) {
    int status = terminal.wait_exit(kTimeoutMs);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << terminal.screen_text();
    EXPECT_EQ(WEXITSTATUS(status), code);
    EXPECT_FALSE(terminal.screen().alternate_screen());
    EXPECT_TRUE(terminal.screen().cursor_visible());
  }
  // The screen equals a golden screen of the program's tests: 25 lines of text and 25 lines of
  // attributes in hexadecimal.
  static void expect_golden(const PtyTerminal& terminal, const std::string& name) {
    std::ifstream text(std::string(AGENDOR9_TEST_DATA) + "/app/" + name + ".txt");
    std::ifstream attributes(std::string(AGENDOR9_TEST_DATA) + "/app/" + name + ".attr");
    ASSERT_TRUE(text && attributes) << "no golden screen " << name;
    for (int row = 1; row <= 25; ++row) {
      std::string expected_text;
      std::string expected_attributes;
      std::getline(text, expected_text);
      std::getline(attributes, expected_attributes);
      EXPECT_EQ(terminal.screen().text(row), expected_text) << "row " << row;
      EXPECT_EQ(terminal.screen().attributes(row), expected_attributes) << "row " << row;
    }
  }

  std::string directory_;
};

constexpr const char* kTitle = "ANIVERSARIOS";

TEST_F(Program, FirstScreenOfAnEmptyDirectoryThenShiftEscInEachTerminalsForm) {
  struct Case {
    const char* terminal;
    const char* shift_esc;
  };
  const Case cases[] = {
      {"xterm modifyOtherKeys", "\x1b[27;2;27~"},
      {"kitty", "\x1b[27;2u"},
      {"any terminal: Alt-X", "\x1bx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    std::filesystem::remove(path("AGENDO.FIL"));
    PtyTerminal terminal(on("1990-12-25"));
    ASSERT_TRUE(terminal.wait_for("Hoy es 25/12/1990", kTimeoutMs)) << terminal.screen_text();
    terminal.pump(100);
    expect_golden(terminal, "first_screen");
    EXPECT_FALSE(terminal.screen().cursor_visible());
    terminal.type(c.shift_esc);
    expect_ended(terminal, 0);
    EXPECT_FALSE(std::filesystem::exists(path("AGENDO.BAK")));
  }
}

TEST_F(Program, ShiftEscLeavesTheDataFileByteForByte) {
  // A past one-time note (dropped while loading) and a past permanent one (moved forward).
  const std::string file =
      "69000SNOV 27, LUNCita\r\n69028PDEC 25, LUNBoda de Ana\r\n69500PAPR 11, JUEOtra\r\n";
  write_file(path("AGENDO.FIL"), file);
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for("Boda de Ana", kTimeoutMs)) << terminal.screen_text();
  terminal.type("\x1b[27;2;27~");
  expect_ended(terminal, 0);
  EXPECT_EQ(read_file(path("AGENDO.FIL")), file);
  EXPECT_FALSE(std::filesystem::exists(path("AGENDO.BAK")));
}

TEST_F(Program, AddANoteAndSaveIt) {
  PtyTerminal terminal(on("1990-12-24"));
  ASSERT_TRUE(terminal.wait_for(kTitle, kTimeoutMs));
  terminal.type("\x1b[2~");  // Ins
  ASSERT_TRUE(terminal.wait_for("Ctrl-Enter", kTimeoutMs));
  terminal.pump(100);
  // The date, PERMANENTE, the note, the comment; Ctrl-Enter completes the form (kitty's form),
  // then Ctrl-J saves the list and ends the program.
  for (const char* keys : {"1225", "\r", "\r", "Boda de Ana y Luis", "\r", "Iglesia de San Juan",
                           "\r", "\x1b[13;5u"}) {
    terminal.type(keys);
    terminal.pump(60);
  }
  ASSERT_TRUE(terminal.wait_for("Boda de Ana y Luis", kTimeoutMs)) << terminal.screen_text();
  terminal.type("\n");
  expect_ended(terminal, 0);
  EXPECT_EQ(read_file(path("AGENDO.FIL")),
            "69393PDEC 25, MARBoda de Ana y Luis                    Iglesia de San Juan\r\n");
  EXPECT_TRUE(std::filesystem::exists(path("AGENDO.BAK")));
}

TEST_F(Program, AlertForANoteDatedTodayLastsAsLongAsItsTune) {
  write_file(path("AGENDO.FIL"), "69393PDEC 25, MARBoda\r\n");
  PtyTerminal terminal(on("1990-12-25"));
  const char* alert =
      "En el d\xc3\xad"
      "a de hoy, 25/12/90, hay aniversarios marcados";
  ASSERT_TRUE(terminal.wait_for(alert, kTimeoutMs)) << terminal.screen_text();
  long long shown = now_ms();
  EXPECT_EQ(terminal.screen().attribute(10, 11), 0xCF);  // bright white on red, blinking
  ASSERT_TRUE(terminal.wait_gone(alert, kTimeoutMs));
  long long lasted = now_ms() - shown;
  // Four tones of 7, 5, 3 and 45 timer periods: 3.3 seconds.
  EXPECT_GT(lasted, 3000);
  EXPECT_LT(lasted, 5000);
  ASSERT_TRUE(terminal.wait_for("Boda", kTimeoutMs));
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, GreetingProgramForABirthday) {
  write_file(path("AGENDO.FIL"), "69393PDEC 25, MARCumplea\xa4os de Ana\r\n");
  write_file(path("BRINDOX2.EXE"),
             "#!/bin/sh\necho started > greeted.txt\necho FELIZ CUMPLEANOS JUNK\n");
  chmod(path("BRINDOX2.EXE").c_str(), 0755);
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for("Cumplea\xc3\xb1os de Ana", kTimeoutMs)) << terminal.screen_text();
  terminal.pump(200);
  EXPECT_EQ(read_file(path("greeted.txt")), "started\n");
  EXPECT_NE(terminal.output().find("FELIZ CUMPLEANOS JUNK"), std::string::npos);
  EXPECT_EQ(terminal.screen_text().find("JUNK"), std::string::npos);
  EXPECT_TRUE(terminal.screen().alternate_screen());
  EXPECT_NE(terminal.screen_text().find("Hoy es 25/12/1990"), std::string::npos);
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, SigtermGivesTheTerminalBack) {
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for(kTitle, kTimeoutMs));
  terminal.signal(SIGTERM);
  int status = terminal.wait_exit(kTimeoutMs);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_FALSE(terminal.screen().alternate_screen());
  EXPECT_TRUE(terminal.screen().cursor_visible());
}

TEST_F(Program, SmallWindowEnlargedToTheFullSize) {
  PtyTerminal terminal(on("1990-12-25", 24));
  ASSERT_TRUE(terminal.wait_for("80 x 25", kTimeoutMs)) << terminal.screen_text();
  EXPECT_EQ(terminal.screen_text().find(kTitle), std::string::npos);
  terminal.resize(25, 80);
  ASSERT_TRUE(terminal.wait_for("Hoy es 25/12/1990", kTimeoutMs)) << terminal.screen_text();
  terminal.pump(100);
  expect_golden(terminal, "first_screen");
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, CtrlBreakThenEnterGoesOnThenEscEnds) {
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for(kTitle, kTimeoutMs));
  terminal.type("\x03");
  ASSERT_TRUE(terminal.wait_for("Ctrl-Break", kTimeoutMs)) << terminal.screen_text();
  terminal.type("\r");
  ASSERT_TRUE(terminal.wait_gone("Ctrl-Break", kTimeoutMs)) << terminal.screen_text();
  EXPECT_NE(terminal.screen_text().find(kTitle), std::string::npos);
  terminal.type("\x03");
  ASSERT_TRUE(terminal.wait_for("Ctrl-Break", kTimeoutMs)) << terminal.screen_text();
  terminal.type("\x1b");
  expect_ended(terminal, 0);
  EXPECT_FALSE(std::filesystem::exists(path("AGENDO.BAK")));
}

}  // namespace
}  // namespace e2e
