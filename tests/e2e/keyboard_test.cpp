// The keyboard of the whole program as people use it: keys typed faster than the program takes
// them (all kept, a held key bounded to 15, Ctrl-C ahead of them), a pasted text, Alt as an Esc
// before a sequence, and the key log. The program runs without a sound device, so that every
// tone is a bell the emulator counts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// The program in the directory, its sound library given a configuration without devices.
Launch without_sound(const TestDirectory& directory) {
  write_bytes(directory.file("no-sound.conf"), "");
  Launch launch = program_in(directory);
  launch.environment.push_back("ALSA_CONFIG_PATH=" + directory.file("no-sound.conf"));
  return launch;
}

void leave_without_saving(PtyTerminal& terminal) {
  terminal.type(keys::kShiftEsc);
  int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Pumps until the bells rung reach the count; false after the timeout.
bool bells_reach(PtyTerminal& terminal, int count, int timeout_ms) {
  for (int waited = 0; terminal.screen().bells() < count; waited += 20) {
    if (waited >= timeout_ms) return false;
    terminal.pump(20);
  }
  return true;
}

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

std::string repeated(std::string_view key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i)
    keys += key;
  return keys;
}

// Down held at the end of the list: each Down there is an error beep of about 110 ms, and
// without a limit 80 of them would keep the program 8.8 seconds behind the keyboard. The
// buffer keeps 15 of a held key and rings the bell once for those it drops, so that the beeps
// end within 2 seconds of the release; then the next key acts at once. Ctrl-C is never behind
// the keys waiting.
TEST(Keyboard, AHeldKeyWaitsFifteenTimesAtMost) {
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(3));
  PtyTerminal terminal(without_sound(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(std::string(keys::kDown) + std::string(keys::kDown));
  ASSERT_TRUE(terminal.wait_gone("NOTA 1", kStartMs)) << terminal.screen_text();
  const int before = terminal.screen().bells();
  const long long released = now_ms();
  terminal.type_at_once(repeated(keys::kDown, 80));
  // 15 beeps and the dropped repeats' bell (one or two Downs may be read before the rest came).
  ASSERT_TRUE(bells_reach(terminal, before + 16, kStartMs)) << terminal.screen().bells();
  terminal.pump(static_cast<int>(std::max(0LL, released + 2000 - now_ms())));
  const int quiet = terminal.screen().bells();
  EXPECT_LE(quiet, before + 18);
  terminal.pump(500);
  EXPECT_EQ(terminal.screen().bells(), quiet) << "still beeping 2 seconds after the release";
  terminal.type(keys::kUp);
  EXPECT_TRUE(shows(terminal, "NOTA 1", 500)) << terminal.screen_text();

  // Ctrl-C after 40 Downs: the stop box comes after the beep under way, not after the 15.
  terminal.type_at_once(repeated(keys::kDown, 40) + "\x03");
  EXPECT_TRUE(shows(terminal, "Press Esc to quit program", 800)) << terminal.screen_text();
  terminal.type(keys::kEsc);
  int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), notes_file(3));
}

// Typing that comes faster than the program reads it (a fast typist, a burst over a slow link,
// tmux's send-keys) is kept whole: 38 characters at once fill the note field. The cursor then
// stands just past the field, where the next character would go; typing there is refused with
// a beep, and the first Left moves it onto the last character.
TEST(Keyboard, ABurstIsKeptWholeWithTheCursorPastTheField) {
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(3));
  PtyTerminal terminal(without_sound(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(keys::kIns);
  ASSERT_TRUE(shows(terminal, "ENTRE UNA NOTA")) << terminal.screen_text();
  terminal.type("1225\r\r");
  const std::string text = "Llamar por la tarde a Luis, y a Marta.";
  ASSERT_EQ(text.size(), 38u);
  terminal.type_at_once(text);
  ASSERT_TRUE(shows(terminal, text)) << terminal.screen_text();
  // The note field: display row 12, columns 22 to 59.
  auto cursor_at = [&terminal](int column) {
    for (int waited = 0; waited < kStartMs; waited += 20) {
      if (terminal.screen().cursor_row() == 12 && terminal.screen().cursor_column() == column)
        return true;
      terminal.pump(20);
    }
    return false;
  };
  EXPECT_TRUE(cursor_at(60)) << terminal.screen().cursor_row() << ", "
                             << terminal.screen().cursor_column();
  EXPECT_TRUE(terminal.screen().cursor_visible());
  const int before = terminal.screen().bells();
  terminal.type("x");
  ASSERT_TRUE(bells_reach(terminal, before + 1, kStartMs));
  EXPECT_TRUE(shows(terminal, text)) << terminal.screen_text();
  terminal.type("\x1b[D");  // Left
  EXPECT_TRUE(cursor_at(59)) << terminal.screen().cursor_column();
  terminal.type("!");
  EXPECT_TRUE(shows(terminal, text.substr(0, 37) + "!")) << terminal.screen_text();
  EXPECT_TRUE(cursor_at(60)) << terminal.screen().cursor_column();
  terminal.signal(SIGTERM);
  int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), notes_file(3));
}

// A pasted text is all typed, however long; what the field refuses of it (a tab, the line
// ends) beeps once; a line end pasted on the list neither saves nor ends the program.
TEST(Keyboard, APastedTextIsKeptWholeAndBeepsOnce) {
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(3));
  PtyTerminal terminal(without_sound(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  EXPECT_NE(terminal.output().find("\x1b[?2004h"), std::string::npos);
  terminal.type_at_once(std::string(kPasteStart) + "\n\r" + std::string(kPasteEnd));
  terminal.pump(300);
  EXPECT_EQ(terminal.wait_exit(0), -1) << "the program ended";
  terminal.type(keys::kIns);
  ASSERT_TRUE(shows(terminal, "ENTRE UNA NOTA")) << terminal.screen_text();
  terminal.type("1225\r\r");
  terminal.pump(200);
  const int before = terminal.screen().bells();
  terminal.type_at_once(std::string(kPasteStart) + "Boda de Ana\ty Luis en la iglesia\r\n" +
                        std::string(kPasteEnd));
  EXPECT_TRUE(shows(terminal, "Boda de Anay Luis en la iglesia")) << terminal.screen_text();
  terminal.pump(300);
  EXPECT_EQ(terminal.screen().bells(), before + 1);
  // The form is still open: nothing of the paste completed it.
  EXPECT_TRUE(shows(terminal, "ENTRE UNA NOTA")) << terminal.screen_text();
  terminal.signal(SIGTERM);
  int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_NE(terminal.output().rfind("\x1b[?2004l"), std::string::npos);
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), notes_file(3));
}

// Alt-PgDn from a terminal that sends Alt as an Esc prefix is the stand-in for Ctrl-PgDn: the
// calendar goes on to the next year instead of closing on the Esc.
TEST(Keyboard, AltPgDnAsAnEscPrefixPagesTheCalendarByAYear) {
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(3));
  PtyTerminal terminal(program_in(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(keys::kF10);
  ASSERT_TRUE(shows(terminal, "Memoria libre")) << terminal.screen_text();
  // The calendar opens on this month; the notes are of 2070, the list shows this year only in
  // its date.
  using namespace std::chrono;
  const int year = static_cast<int>(year_month_day(floor<days>(system_clock::now())).year());
  const std::string next_year = " " + std::to_string(year + 1);
  EXPECT_EQ(terminal.screen_text().find(next_year), std::string::npos);
  terminal.type("\x1b\x1b[6~");
  EXPECT_TRUE(shows(terminal, next_year)) << terminal.screen_text();
  // The calendar is drawn anew for the other month: its frame grows again.
  EXPECT_TRUE(shows(terminal, "Memoria libre")) << terminal.screen_text();
  terminal.type("\x1b\x1b[5~");
  EXPECT_TRUE(terminal.wait_gone(next_year, kStartMs)) << terminal.screen_text();
  EXPECT_TRUE(shows(terminal, "Memoria libre")) << terminal.screen_text();
  terminal.pump(300);
  EXPECT_EQ(terminal.screen_text().find(next_year), std::string::npos) << terminal.screen_text();
  terminal.type(keys::kEsc);
  ASSERT_TRUE(terminal.wait_gone("Memoria libre", kStartMs)) << terminal.screen_text();
  leave_without_saving(terminal);
}

// AGENDOR9_KEYLOG: each read's bytes and the keys decoded from them, one line each, appended.
TEST(Keyboard, TheKeyLogTellsWhatTheTerminalSent) {
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(3));
  write_bytes(directory.file("keys.log"), "earlier line\n");
  Launch launch = program_in(directory);
  launch.environment.push_back("AGENDOR9_KEYLOG=" + directory.file("keys.log"));
  PtyTerminal terminal(launch);
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(keys::kDown);
  ASSERT_TRUE(terminal.wait_gone("NOTA 0", kStartMs)) << terminal.screen_text();
  terminal.type("\x1b");
  terminal.pump(300);
  leave_without_saving(terminal);
  const std::string log = read_bytes(directory.file("keys.log"));
  EXPECT_EQ(log.rfind("earlier line\n", 0), 0u) << log;
  EXPECT_NE(log.find("\nread 1b 5b 42 -> Key 0x10D;\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nread 1b ->\nsilence -> Key 0x100;\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nread 1b 5b 32 37 3b 32 3b 32 37 7e -> Key 0x111;\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace e2e
