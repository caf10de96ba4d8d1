// The alert also as kitty's own notification (OSC 99), which kitty passes on to the desktop:
// sent only where the terminal named itself kitty in its XTVERSION reply or answered OSC 99's
// query, read here through libvterm with the replies of each kind of terminal; and once in a
// real kitty under Xvfb, with dunst on a bus of the test's own, where the alert arrives on the
// desktop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/e2e/desktop_session.hpp"
#include "tests/e2e/fake_date.hpp"
#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

// A note of 30/12/2026 (day 82547), the day the tests run on.
const std::string kWedding = "82547PDIC 30, MIEBoda de Ana\r\n";
constexpr char kAlertWords[] = "hay aniversarios marcados";
const std::string kNotification =
    "\x1b]99;i=1:d=0:p=title;En el d\u00eda de hoy, 30/12/26, hay aniversarios marcados\x1b\\"
    "\x1b]99;i=1:p=body;Boda de Ana\x1b\\";

TEST(TerminalNotifications, OnlyWhereTheTerminalPassesThemOn) {
  const struct {
    const char* name;
    std::string version;  // the XTVERSION reply's name; empty: libvterm's own answer
    bool answers_query;
    bool notified;
    bool console = false;  // TERM=linux: neither query is sent, since the console shows them
  } cases[] = {
      {"libvterm's own replies", "", false, false},
      {"xterm", "XTerm(379)", false, false},
      {"tmux", "tmux 3.3a", false, false},
      {"kitty 0.26", "kitty(0.26.5)", false, true},
      {"a kitty that answers the query", "", true, true},
      {"the Linux console", "kitty(0.26.5)", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), kWedding);
    Launch launch = program_in(directory);
    launch.environment = fake_date_environment("2026-12-30");
    if (c.console) launch.environment.emplace_back("TERM=linux");
    launch.terminal_version = c.version;
    launch.answers_notification_query = c.answers_query;
    PtyTerminal terminal(launch);
    ASSERT_TRUE(shows(terminal, kAlertWords)) << terminal.screen_text();
    const std::string& output = terminal.output();
    // The start asks for both, before the attributes.
    EXPECT_EQ(output.find("\x1b[>q\x1b]99;i=agendor9:p=?\x1b\\\x1b[c") != std::string::npos,
              !c.console);
    if (c.notified) {
      EXPECT_NE(output.find(kNotification), std::string::npos);
    } else {
      EXPECT_EQ(output.find("\x1b]99;i=1"), std::string::npos);
    }
    terminal.signal(SIGTERM);
    EXPECT_NE(terminal.wait_exit(kStartMs), -1);
  }
}

// The alert of a note of the day shown in kitty reaches the desktop: kitty (0.26, Debian's)
// passes the program's notification on to the notification service, and dunst has it.
TEST(TerminalNotifications, ARealKittyPassesTheAlertToTheDesktop) {
  if (!installed("kitty")) GTEST_SKIP() << "needs the package kitty";
  TestDirectory notes, desktop_files, home;
  DesktopSession desktop(desktop_files.path(), DesktopSession::Parts::kNotifications);
  if (!desktop.missing().empty()) GTEST_SKIP() << "needs the package " << desktop.missing();
  ASSERT_FALSE(desktop.bus_address().empty()) << desktop.failure();
  write_bytes(notes.file("AGENDO.FIL"), kWedding);
  // A window large enough for the display on the X server's screen; kitty's own files in the
  // test's home. The program gets kitty's terminal and the date of the note.
  std::vector<std::string> command = {"kitty",
                                      "--config",
                                      "NONE",
                                      "-o",
                                      "initial_window_width=1000",
                                      "-o",
                                      "initial_window_height=740",
                                      "env"};
  for (const std::string& entry : fake_date_environment("2026-12-30"))
    command.push_back(entry);
  command.push_back(AGENDOR9_BINARY);
  desktop.start(command, notes.path(),
                {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.file("config"),
                 "XDG_CACHE_HOME=" + home.file("cache"), "XDG_RUNTIME_DIR=" + home.path()});
  std::vector<ShownNotification> shown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (shown.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shown = desktop.history();
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].application, "kitty");
  EXPECT_EQ(shown[0].summary, "En el d\u00eda de hoy, 30/12/26, hay aniversarios marcados");
  EXPECT_EQ(shown[0].body, "Boda de Ana");
}

}  // namespace
}  // namespace e2e
