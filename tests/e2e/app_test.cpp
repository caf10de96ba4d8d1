// The whole program in a pseudo-terminal read by libvterm: its first screen, a note added and
// saved, the alert, the greeting program, leaving without saving, the signals, a small window
// and Ctrl-Break. The date is set from outside with faketime; keys are written as the byte
// sequences of real terminals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/fake_date.hpp"
#include "tests/e2e/pty_terminal.hpp"
#include "tests/support/golden_screen.hpp"
#include "tests/support/temp_dir.hpp"

namespace e2e {
namespace {

using test_support::read_bytes;
using test_support::write_bytes;

constexpr int kTimeoutMs = 15000;

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

class Program : public testing::Test {
 protected:
  // The program started on the given day at 10:00 UTC, the monotonic clock left real.
  Launch on(const char* date, int rows = 25, int columns = 80) {
    return {.command = {AGENDOR9_BINARY},
            .directory = directory_.path(),
            .environment = fake_date_environment(date),
            .rows = rows,
            .columns = columns};
  }
  std::string path(const char* name) const { return directory_.path() + "/" + name; }
  static void expect_ended(PtyTerminal& terminal, int code) {
    int status = terminal.wait_exit(kTimeoutMs);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << terminal.screen_text();
    EXPECT_EQ(WEXITSTATUS(status), code);
    EXPECT_FALSE(terminal.screen().alternate_screen());
    EXPECT_TRUE(terminal.screen().cursor_visible());
  }
  // The screen shows a golden screen of the program's tests (tests/data/app/NAME.screen): display
  // row r on the terminal's row r + row_shift (the rows above the window left out), display
  // column c on column c + column_shift.
  static void expect_golden(const PtyTerminal& terminal, const std::string& name, int row_shift = 0,
                            int column_shift = 0) {
    const std::optional<test_support::GoldenScreen> golden =
        test_support::read_golden("app/" + name);
    ASSERT_TRUE(golden) << "no golden screen " << name;
    for (int row = 1; row <= 25; ++row) {
      if (row + row_shift < 1) continue;
      const std::string& expected_text = golden->text[static_cast<std::size_t>(row - 1)];
      const std::string& expected_attributes =
          golden->attributes[static_cast<std::size_t>(row - 1)];
      const std::size_t from = static_cast<std::size_t>(column_shift);
      // The text is UTF-8: the shift is in characters, counted from the left blanks.
      const std::string shown = terminal.screen().text(row + row_shift);
      EXPECT_EQ(shown.substr(0, from), std::string(from, ' ')) << "row " << row;
      EXPECT_EQ(shown.substr(from, expected_text.size()), expected_text) << "row " << row;
      EXPECT_EQ(terminal.screen().attributes(row + row_shift).substr(2 * from, 160),
                expected_attributes)
          << "row " << row;
    }
  }

  test_support::TempDir directory_;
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
  write_bytes(path("AGENDO.FIL"), file);
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for("Boda de Ana", kTimeoutMs)) << terminal.screen_text();
  terminal.type("\x1b[27;2;27~");
  expect_ended(terminal, 0);
  EXPECT_EQ(read_bytes(path("AGENDO.FIL")), file);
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
  EXPECT_EQ(read_bytes(path("AGENDO.FIL")),
            "69393PDEC 25, MARBoda de Ana y Luis                    Iglesia de San Juan\r\n");
  EXPECT_TRUE(std::filesystem::exists(path("AGENDO.BAK")));
}

constexpr const char* kAlert =
    "En el d\xc3\xad"
    "a de hoy, 25/12/90, hay aniversarios marcados";

// The alert for the note dated today, from its appearance to its end, in milliseconds; the list
// then shows the note.
long long alert_lasted(PtyTerminal& terminal) {
  EXPECT_TRUE(terminal.wait_for(kAlert, kTimeoutMs)) << terminal.screen_text();
  long long shown = now_ms();
  EXPECT_TRUE(terminal.wait_gone(kAlert, kTimeoutMs));
  long long lasted = now_ms() - shown;
  EXPECT_TRUE(terminal.wait_for("Boda", kTimeoutMs)) << terminal.screen_text();
  return lasted;
}

TEST_F(Program, AlertForANoteDatedTodayLastsAsLongAsItsTune) {
  write_bytes(path("AGENDO.FIL"), "69393PDEC 25, MARBoda\r\n");
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for(kAlert, kTimeoutMs)) << terminal.screen_text();
  EXPECT_EQ(terminal.screen().attribute(10, 11), 0xCF);  // bright white on red, blinking
  long long lasted = alert_lasted(terminal);
  // Four tones of 7, 5, 3 and 45 timer periods: 3.3 seconds.
  EXPECT_GT(lasted, 3000);
  EXPECT_LT(lasted, 5000);
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

// Where no sound device is (the sound library finds none in its configuration, the console's
// tone cannot be used in a pseudo-terminal), each of the tune's four tones rings the bell once
// and the tune keeps its time; the error beep is one bell.
TEST_F(Program, WithoutSoundTheAlertRingsTheBellAtEachTone) {
  write_bytes(path("AGENDO.FIL"), "69393PDEC 25, MARBoda\r\n");
  write_bytes(path("no-sound.conf"), "");
  Launch launch = on("1990-12-25");
  launch.environment.push_back("ALSA_CONFIG_PATH=" + path("no-sound.conf"));
  PtyTerminal terminal(launch);
  long long lasted = alert_lasted(terminal);
  EXPECT_GT(lasted, 3000);
  EXPECT_LT(lasted, 5000);
  EXPECT_EQ(terminal.screen().bells(), 4);
  terminal.type("\x1b[A");  // Up on the first note: the error beep
  terminal.pump(400);
  EXPECT_EQ(terminal.screen().bells(), 5);
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, GreetingProgramForABirthday) {
  write_bytes(path("AGENDO.FIL"), "69393PDEC 25, MARCumplea\xa4os de Ana\r\n");
  write_bytes(path("BRINDOX2.EXE"),
              "#!/bin/sh\necho started > greeted.txt\necho FELIZ CUMPLEANOS JUNK\n");
  chmod(path("BRINDOX2.EXE").c_str(), 0755);
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for("Cumplea\xc3\xb1os de Ana", kTimeoutMs)) << terminal.screen_text();
  terminal.pump(200);
  EXPECT_EQ(read_bytes(path("greeted.txt")), "started\n");
  EXPECT_NE(terminal.output().find("FELIZ CUMPLEANOS JUNK"), std::string::npos);
  EXPECT_EQ(terminal.screen_text().find("JUNK"), std::string::npos);
  EXPECT_TRUE(terminal.screen().alternate_screen());
  EXPECT_NE(terminal.screen_text().find("Hoy es 25/12/1990"), std::string::npos);
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, AGreetingProgramThatRewritesTheDataFileStopsLoadingAndTheSave) {
  // The greeting program writes the data file anew, in place or by a rename; the program then
  // reads no further into a different file, keeps the note it had read, and saves nothing.
  const std::string before = std::string("69393PDEC 25, MARCumplea\xa4os de Ana\r\n") +
                             "69394PDEC 26, MIEOtra nota\r\n" + "69395PDEC 27, JUETercera nota\r\n";
  const std::string rewritten = "69394PDEC 26, MIEby brindox\r\n";
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"in place", "#!/bin/sh\nprintf '69394PDEC 26, MIEby brindox\\r\\n' > AGENDO.FIL\n"},
      {"by a rename",
       "#!/bin/sh\nprintf '69394PDEC 26, MIEby brindox\\r\\n' > nuevo && mv nuevo AGENDO.FIL\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("AGENDO.BAK"));
    write_bytes(path("AGENDO.FIL"), before);
    write_bytes(path("BRINDOX2.EXE"), c.script);
    chmod(path("BRINDOX2.EXE").c_str(), 0755);
    {
      PtyTerminal terminal(on("1990-12-25"));
      ASSERT_TRUE(terminal.wait_for("'FILE CHANGED WHILE BEING READ'", kTimeoutMs))
          << terminal.screen_text();
      terminal.type("\r");
      ASSERT_TRUE(terminal.wait_for("Cumplea\xc3\xb1os de Ana", kTimeoutMs))
          << terminal.screen_text();
      EXPECT_EQ(terminal.screen_text().find("nota"), std::string::npos);
      EXPECT_EQ(terminal.screen_text().find("brindox"), std::string::npos);
      terminal.type("\n");
      ASSERT_TRUE(terminal.wait_for("NOT SAVED", kTimeoutMs)) << terminal.screen_text();
      terminal.type("\r");
      terminal.type("\x1bx");
      expect_ended(terminal, 0);
      EXPECT_EQ(read_bytes(path("AGENDO.FIL")), rewritten);
      EXPECT_FALSE(std::filesystem::exists(path("AGENDO.BAK")));
    }
    // The next start reads the new file whole (a day later, so that its note is no alert).
    PtyTerminal terminal(on("1990-12-27"));
    ASSERT_TRUE(terminal.wait_for("by brindox", kTimeoutMs)) << terminal.screen_text();
    terminal.type("\x1bx");
    expect_ended(terminal, 0);
  }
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

TEST_F(Program, WindowOf24RowsShowsTheAlertAndTheListWithoutItsBlankTopRow) {
  write_bytes(path("AGENDO.FIL"), "69393PDEC 25, MARBoda\r\n");
  PtyTerminal terminal(on("1990-12-25", 24));
  ASSERT_TRUE(terminal.wait_for(kAlert, kTimeoutMs)) << terminal.screen_text();
  EXPECT_EQ(terminal.screen().attribute(9, 11), 0xCF);  // display row 10 on the window's row 9
  EXPECT_EQ(terminal.output().find("80 x 23"), std::string::npos);  // no size message
  ASSERT_TRUE(terminal.wait_gone(kAlert, kTimeoutMs));
  ASSERT_TRUE(terminal.wait_for("Boda", kTimeoutMs)) << terminal.screen_text();
  terminal.pump(100);
  EXPECT_NE(terminal.screen().text(3).find("ANIVERSARIOS       Hoy es 25/12/1990"),
            std::string::npos)
      << terminal.screen_text();
  EXPECT_NE(terminal.screen().text(6).find("DEC 25, MAR   Boda"), std::string::npos)
      << terminal.screen_text();
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, SmallWindowAtStartShowsNothingUntilEnlargedThenTheWholeAlert) {
  write_bytes(path("AGENDO.FIL"), "69393PDEC 25, MARBoda\r\n");
  PtyTerminal terminal(on("1990-12-25", 20));
  ASSERT_TRUE(terminal.wait_for("necesita una ventana de al menos 80 x 23", kTimeoutMs))
      << terminal.screen_text();
  EXPECT_TRUE(terminal.wait_for("(ahora 80 x 20;", kTimeoutMs));
  EXPECT_NE(terminal.output().find("\x1b[8;25;80t"), std::string::npos);
  // Longer than the alert's tune: nothing of the program meanwhile.
  terminal.pump(4000);
  EXPECT_EQ(terminal.output().find("ANIVERSARIOS"), std::string::npos);
  EXPECT_EQ(terminal.output().find("aniversarios marcados"), std::string::npos);
  terminal.resize(23, 80);
  long long lasted = alert_lasted(terminal);
  // Four tones of 7, 5, 3 and 45 timer periods: 3.3 seconds, all of them after the enlargement.
  EXPECT_GT(lasted, 3000);
  EXPECT_LT(lasted, 5000);
  terminal.resize(25, 80);
  terminal.pump(100);
  EXPECT_NE(terminal.screen().text(7).find("DEC 25, MAR   Boda"), std::string::npos)
      << terminal.screen_text();
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, AlertCutByAShrinkingWindowGoesOnWhenItFitsAgain) {
  write_bytes(path("AGENDO.FIL"), "69393PDEC 25, MARBoda\r\n");
  PtyTerminal terminal(on("1990-12-25"));
  ASSERT_TRUE(terminal.wait_for(kAlert, kTimeoutMs)) << terminal.screen_text();
  long long shown = now_ms();
  terminal.pump(1000);
  terminal.resize(20, 80);
  ASSERT_TRUE(terminal.wait_for("(ahora 80 x 20;", kTimeoutMs)) << terminal.screen_text();
  long long shrunk = now_ms();
  terminal.pump(3000);
  terminal.resize(25, 80);
  long long grown = now_ms();
  ASSERT_TRUE(terminal.wait_for(kAlert, kTimeoutMs)) << terminal.screen_text();
  ASSERT_TRUE(terminal.wait_gone(kAlert, kTimeoutMs));
  long long seen = (shrunk - shown) + (now_ms() - grown);
  EXPECT_GT(seen, 3000);
  EXPECT_LT(seen, 5000);
  ASSERT_TRUE(terminal.wait_for("Boda", kTimeoutMs));
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, LargeWindowCentresTheDisplayInItsBorderColour) {
  PtyTerminal terminal(on("1990-12-25", 40, 120));
  ASSERT_TRUE(terminal.wait_for("Hoy es 25/12/1990", kTimeoutMs)) << terminal.screen_text();
  terminal.pump(100);
  expect_golden(terminal, "first_screen", 7, 20);
  // The surround: blanks on black around the display, never the terminal's own background.
  for (int row : {1, 7, 8, 32, 33, 40})
    for (int column : {1, 20, 21, 100, 101, 120}) {
      const bool display = row >= 8 && row <= 32 && column >= 21 && column <= 100;
      if (display) continue;
      EXPECT_EQ(terminal.screen().background(row, column), 0) << row << ", " << column;
      EXPECT_TRUE(terminal.screen().character(row, column) == U' ' ||
                  terminal.screen().character(row, column) == 0);
    }
  // Keys act on the centred display, and cost nothing for the surround: the calendar's title
  // (display row 5, column 54) on the window's row 12, column 74.
  const std::size_t before = terminal.output().size();
  terminal.type("\x1b[21~");  // F10
  ASSERT_TRUE(terminal.wait_for("DICIEMBRE 1990", kTimeoutMs)) << terminal.screen_text();
  EXPECT_EQ(terminal.screen().character(12, 74), U'D');
  EXPECT_EQ(terminal.screen().character(12, 87), U'0');
  EXPECT_EQ(terminal.output().find("\x1b[0;40m", before), std::string::npos);
  // A resize repaints the display and the surround in the new place.
  terminal.resize(30, 90);
  terminal.pump(300);
  EXPECT_EQ(terminal.screen().character(7, 59), U'D');
  EXPECT_EQ(terminal.screen().background(30, 90), 0);
  EXPECT_EQ(terminal.screen().background(1, 1), 0);
  terminal.type("\x1b[27u");  // Esc
  ASSERT_TRUE(terminal.wait_gone("DICIEMBRE 1990", kTimeoutMs)) << terminal.screen_text();
  terminal.pump(100);
  expect_golden(terminal, "first_screen", 2, 5);
  terminal.type("\x1bx");
  expect_ended(terminal, 0);
}

TEST_F(Program, HelpOfTheSourceTreeForTheProgramOfItsBuildTreeOnly) {
  // The program as the build made it, and a copy of it elsewhere as an installation has it.
  std::filesystem::create_directory(path("bin"));
  std::filesystem::copy_file(AGENDOR9_BINARY, path("bin/agendor9"));
  const bool installed_help = std::filesystem::exists(AGENDOR9_DATA_DIR "/AGENDOR.HLP");
  struct Case {
    std::string binary;
    const char* shown;
  };
  const Case cases[] = {
      {AGENDOR9_BINARY, "La lista de aniversarios"},
      {path("bin/agendor9"),
       installed_help ? "La lista de aniversarios" : "Help file cannot be found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary);
    Launch launch = on("1990-12-25");
    launch.command.back() = c.binary;
    PtyTerminal terminal(launch);
    ASSERT_TRUE(terminal.wait_for(kTitle, kTimeoutMs)) << terminal.screen_text();
    terminal.type("\x1bOP");  // F1
    EXPECT_TRUE(terminal.wait_for(c.shown, kTimeoutMs)) << terminal.screen_text();
    terminal.type("\x1b[27u");
    terminal.pump(200);
    terminal.type("\x1bx");
    expect_ended(terminal, 0);
  }
}

// Ctrl-C during the first of three alerts is acted on at the tune's next loop test, after the
// tone under way, with the alert still open and the list still empty: Esc in the stop box then
// ends the program before the other alerts; Enter goes on with them, and then the list.
TEST_F(Program, CtrlBreakDuringTheFirstOfThreeAlerts) {
  const std::string data =
      "69393PDEC 25, MARUno\r\n69393PDEC 25, MARDos\r\n69393PDEC 25, MARTres\r\n";
  write_bytes(path("no-sound.conf"), "");
  for (bool go_on : {false, true}) {
    SCOPED_TRACE(go_on ? "Enter" : "Esc");
    write_bytes(path("AGENDO.FIL"), data);
    Launch launch = on("1990-12-25");
    launch.environment.push_back("ALSA_CONFIG_PATH=" + path("no-sound.conf"));
    PtyTerminal terminal(launch);
    ASSERT_TRUE(terminal.wait_for(kAlert, kTimeoutMs)) << terminal.screen_text();
    terminal.pump(1000);
    terminal.type("\x03");
    const long long pressed = now_ms();
    // The last tone lasts 2.5 seconds.
    ASSERT_TRUE(terminal.wait_for("Ctrl-Break", kTimeoutMs)) << terminal.screen_text();
    EXPECT_LT(now_ms() - pressed, 3000);
    EXPECT_EQ(terminal.screen().bells(), 4) << "one alert's tune";
    EXPECT_EQ(terminal.screen_text().find("Uno"), std::string::npos) << terminal.screen_text();
    if (!go_on) {
      terminal.type("\x1b");
      expect_ended(terminal, 0);
      EXPECT_EQ(terminal.screen().bells(), 4);
      EXPECT_EQ(read_bytes(path("AGENDO.FIL")), data);
      continue;
    }
    terminal.type("\r");
    ASSERT_TRUE(terminal.wait_gone("Ctrl-Break", kTimeoutMs)) << terminal.screen_text();
    ASSERT_TRUE(terminal.wait_for("Tres", kTimeoutMs)) << terminal.screen_text();
    EXPECT_EQ(terminal.screen().bells(), 12) << "three alerts' tunes";
    EXPECT_NE(terminal.screen_text().find("Uno"), std::string::npos) << terminal.screen_text();
    terminal.type("\x1bx");
    expect_ended(terminal, 0);
  }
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
