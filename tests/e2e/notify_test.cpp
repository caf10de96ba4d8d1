// --notify with the real parts: a session bus of the test's own with Debian's notification
// service dunst on it under Xvfb, the notifications read back from dunst's history, over small
// notes files on fixed dates; and without a bus, or with no service on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/desktop_session.hpp"
#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

// A line as the program writes it: the day number, the kind, a shown date, the text padded to
// its 38 characters, the comment (code page 437), CR LF.
std::string note(const char* day_number, char kind, const std::string& text,
                 const std::string& comment = "") {
  std::string line = std::string(day_number) + kind + "DIC 30, MIE" + text;
  if (!comment.empty()) line += std::string(38 - text.size(), ' ') + comment;
  return line + "\r\n";
}

// 30/12/2026, a Wednesday, is day 82547.
const std::string kYearEnd =
    note("82546", 'S', "Ayer, una vez") +
    note("82547", 'P', "Boda de Ana & <Luis>", "Flores <rojas> & a\xA4il") +
    note("82548", 'P', "Cumplea\xA4os de Pepe") + note("82550", 'S', "Cena en casa") +
    note("82551", 'S', "Fuera del plazo");

// The notes directory, the state directory and the desktop's files, each apart.
struct Places {
  TestDirectory notes;
  TestDirectory state;
  TestDirectory desktop;
};

ShellRun notify(const Places& places, const std::vector<std::string>& arguments,
                std::vector<std::string> environment) {
  environment.push_back("XDG_STATE_HOME=" + places.state.path());
  return run_from_shell({.arguments = arguments,
                         .directory = places.notes.path(),
                         .date = "2026-12-30",
                         .environment = environment});
}

TEST(NotifyOnTheDesktop, TheComingNotesOnceEach) {
  Places places;
  DesktopSession desktop(places.desktop.path(), DesktopSession::Parts::kNotifications);
  if (!desktop.missing().empty()) GTEST_SKIP() << "needs the package " << desktop.missing();
  ASSERT_FALSE(desktop.bus_address().empty()) << desktop.failure();
  write_bytes(places.notes.file("AGENDO.FIL"), kYearEnd);

  ShellRun run = notify(places, {"--notify", "--days", "3"}, desktop.environment());
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  std::vector<ShownNotification> shown = desktop.history();
  ASSERT_EQ(shown.size(), 3u);
  for (const ShownNotification& notification : shown)
    EXPECT_EQ(notification.application, "agendor9");
  // The summary is plain text; the body's markup characters are entities for a service that
  // reads markup.
  EXPECT_EQ(shown[0].summary, "Boda de Ana & <Luis>");
  EXPECT_EQ(shown[0].body, "hoy, mi\u00E9rcoles 30/12/2026\nFlores &lt;rojas&gt; &amp; a\u00F1il");
  EXPECT_EQ(shown[0].message.rfind("Boda de Ana", 0), 0u) << shown[0].message;
  EXPECT_NE(shown[0].timeout_us, 0);
  // The birthday: its own summary, critical, until dismissed.
  EXPECT_EQ(shown[1].summary, "\u00A1Feliz cumplea\u00F1os! Cumplea\u00F1os de Pepe");
  EXPECT_EQ(shown[1].body, "ma\u00F1ana, jueves 31/12/2026");
  EXPECT_EQ(shown[1].message.rfind("critical: ", 0), 0u) << shown[1].message;
  EXPECT_EQ(shown[1].timeout_us, 0);
  EXPECT_EQ(shown[2].summary, "Cena en casa");
  EXPECT_EQ(shown[2].body, "dentro de 3 d\u00EDas, s\u00E1bado 2/01/2027");

  // A second run sends nothing new.
  run = notify(places, {"--notify", "--days", "3"}, desktop.environment());
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(desktop.history().size(), 3u);

  // A note added that day is notified by the next run, alone.
  write_bytes(places.notes.file("AGENDO.FIL"), kYearEnd + note("82547", 'S', "Llamar a Eva"));
  run = notify(places, {"--notify"}, desktop.environment());
  EXPECT_EQ(run.code, 0);
  shown = desktop.history();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3].summary, "Llamar a Eva");
  EXPECT_EQ(shown[3].body, "hoy, mi\u00E9rcoles 30/12/2026");

  // Only read: the notes directory holds the data file alone, as it was.
  EXPECT_EQ(places.notes.names(), std::vector<std::string>{"AGENDO.FIL"});
  EXPECT_EQ(read_bytes(places.notes.file("AGENDO.FIL")),
            kYearEnd + note("82547", 'S', "Llamar a Eva"));
}

// A service that shows the body as plain text gets the characters themselves.
TEST(NotifyOnTheDesktop, PlainTextBody) {
  Places places;
  DesktopSession desktop(places.desktop.path(), DesktopSession::Parts::kPlainNotifications);
  if (!desktop.missing().empty()) GTEST_SKIP() << "needs the package " << desktop.missing();
  ASSERT_FALSE(desktop.bus_address().empty()) << desktop.failure();
  write_bytes(places.notes.file("AGENDO.FIL"), kYearEnd);
  const ShellRun run = notify(places, {"--notify"}, desktop.environment());
  EXPECT_EQ(run.code, 0) << run.err;
  const std::vector<ShownNotification> shown = desktop.history();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].body, "hoy, mi\u00E9rcoles 30/12/2026\nFlores <rojas> & a\u00F1il");
}

// No bus, or no service on the bus: exit status 3 with the reason, and nothing recorded, so
// that the next run with the service there notifies the notes.
TEST(NotifyOnTheDesktop, WithoutADesktop) {
  Places places;
  DesktopSession bus(places.desktop.path(), DesktopSession::Parts::kBusOnly);
  if (!bus.missing().empty()) GTEST_SKIP() << "needs the package " << bus.missing();
  ASSERT_FALSE(bus.bus_address().empty()) << bus.failure();
  write_bytes(places.notes.file("AGENDO.FIL"), kYearEnd);
  const struct {
    const char* name;
    std::vector<std::string> environment;
    std::string err;
  } cases[] = {
      {"no bus at the address",
       {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + places.desktop.file("no-bus")},
       "agendor9: cannot reach the session bus: No such file or directory; nothing was notified\n"},
      {"no bus named",
       {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"},
       "agendor9: no session bus: DBUS_SESSION_BUS_ADDRESS is not set; nothing was notified\n"},
      {"no service on the bus",
       {"DBUS_SESSION_BUS_ADDRESS=" + bus.bus_address()},
       "agendor9: no notification service on the session bus; nothing was notified\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShellRun run = notify(places, {"--notify", "--days", "3"}, c.environment);
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(places.state.file("agendor9/notified")));
  }
  // Nothing to notify needs no bus.
  const ShellRun run = notify(places, {"--notify", "-C", places.state.path()},
                              {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace e2e
