// The terminal closed (or SIGHUP or SIGTERM sent) while the list has changes of the user's: the
// built program keeps them in AGENDO.SAV and ends by the signal, AGENDO.FIL as it was; the next
// start offers them in a box (take, leave, discard), and the modes that print notes say that
// they wait.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

constexpr std::string_view kBoxTitle = "SESION INTERRUMPIDA";

bool has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Ins, a permanent note for 31 December, completed with Ctrl-Enter (kitty's form of it).
void add_a_note(PtyTerminal& terminal) {
  terminal.type(keys::kIns);
  ASSERT_TRUE(shows(terminal, "ENTRE UNA NOTA")) << terminal.screen_text();
  terminal.type("1231\r\rNochevieja\r\r\x1b[13;5u");
  ASSERT_TRUE(shows(terminal, "DEC 31,")) << terminal.screen_text();
}

TEST(HangUp, ANoteAddedIsKeptAndTheDataFileStaysAsItWas) {
  const std::string data = notes_file(3);
  const struct {
    const char* how;
    int signal_number;  // 0: the terminal closed
    int ends_by;
  } cases[] = {
      {"terminal closed", 0, SIGHUP},
      {"SIGHUP", SIGHUP, SIGHUP},
      {"SIGTERM", SIGTERM, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), data);
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    add_a_note(terminal);
    if (c.signal_number == 0)
      terminal.hang_up();
    else
      terminal.signal(c.signal_number);
    const int status = terminal.wait_exit(kStartMs);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.ends_by);
    EXPECT_EQ(directory.names(), (std::vector<std::string>{"AGENDO.FIL", "AGENDO.SAV"}));
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
    // The list as a save writes it: the new note first (its day comes before 2070), one line.
    const std::string kept = read_bytes(directory.file("AGENDO.SAV"));
    ASSERT_TRUE(kept.ends_with(data)) << kept;
    const std::string added = kept.substr(0, kept.size() - data.size());
    EXPECT_TRUE(has(added, "PDEC 31, ") && added.ends_with("Nochevieja\r\n")) << added;
    EXPECT_EQ(added.find('\n'), added.size() - 1) << added;
  }
}

// Stopped, and the shell has the terminal back: the window closed then ends the shell, and the
// system sends the program, whose process group no shell waits for any more, SIGHUP and
// SIGCONT. It keeps the note and ends, instead of waiting for a foreground that never comes.
TEST(HangUp, ClosedWhileStoppedInTheBackground) {
  const std::string data = notes_file(3);
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), data);
  Launch launch = program_in(directory);
  launch.job_control = true;
  PtyTerminal terminal(launch);
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  add_a_note(terminal);
  terminal.signal(SIGTSTP);
  ASSERT_TRUE(terminal.wait_stopped(kStartMs)) << terminal.screen_text();
  ASSERT_TRUE(terminal.shell_takes_the_terminal());
  const std::string program = "/proc/" + std::to_string(terminal.job());
  terminal.hang_up();
  for (int waited = 0; waited < kStartMs && std::filesystem::exists(program); waited += 20)
    usleep(20'000);
  EXPECT_FALSE(std::filesystem::exists(program)) << "the program still runs";
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
  EXPECT_TRUE(read_bytes(directory.file("AGENDO.SAV")).ends_with(data));
  EXPECT_EQ(directory.names(), (std::vector<std::string>{"AGENDO.FIL", "AGENDO.SAV"}));
}

// A window closed on a list without changes of the user's, on every screen: nothing is written.
TEST(HangUp, WithoutChangesNothingIsWritten) {
  const std::string data = notes_file(3);
  for (const std::string& typed :
       {std::string(), std::string(keys::kF10), std::string(keys::kIns) + "12"}) {
    SCOPED_TRACE(typed);
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), data);
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    terminal.type(typed);
    terminal.pump(200);
    terminal.hang_up();
    const int status = terminal.wait_exit(kStartMs);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
  }
}

TEST(HangUp, TheNextStartOffersTheKeptNotes) {
  const std::string data = notes_file(3);
  const std::string kept = notes_file(5);
  const struct {
    const char* answer;
    const char* keys;
    bool list_is_kept;  // the list shows the kept notes
    bool kept_after;    // AGENDO.SAV is still there
  } cases[] = {
      {"take them", "T\r", true, true},
      {"leave them", "D\r", false, true},
      {"discard them", "B\r", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), data);
    write_bytes(directory.file("AGENDO.SAV"), kept);
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, kBoxTitle)) << terminal.screen_text();
    EXPECT_TRUE(shows(terminal, "AGENDO.SAV")) << terminal.screen_text();
    terminal.type(c.keys);
    ASSERT_TRUE(terminal.wait_gone(kBoxTitle, kStartMs)) << terminal.screen_text();
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    terminal.pump(100);
    EXPECT_EQ(has(terminal.screen_text(), "NOTA 4"), c.list_is_kept) << terminal.screen_text();
    terminal.type(keys::kShiftEsc);
    EXPECT_EQ(terminal.wait_exit(kStartMs), 0);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
    const std::vector<std::string> names =
        c.kept_after ? std::vector<std::string>{"AGENDO.FIL", "AGENDO.SAV"}
                     : std::vector<std::string>{"AGENDO.FIL"};
    EXPECT_EQ(directory.names(), names);
  }
}

// Taken, then saved with Ctrl-Enter: the kept notes are the data file, the one before is the
// backup, and AGENDO.SAV is gone.
TEST(HangUp, KeptNotesTakenAndSaved) {
  TestDirectory directory;
  const std::string data = notes_file(3);
  write_bytes(directory.file("AGENDO.FIL"), data);
  write_bytes(directory.file("AGENDO.SAV"), notes_file(5));
  PtyTerminal terminal(program_in(directory));
  ASSERT_TRUE(shows(terminal, kBoxTitle)) << terminal.screen_text();
  terminal.type("T\r");
  ASSERT_TRUE(shows(terminal, "NOTA 4")) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
  EXPECT_EQ(terminal.wait_exit(kStartMs), 0);
  EXPECT_EQ(directory.names(), (std::vector<std::string>{"AGENDO.BAK", "AGENDO.FIL"}));
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), notes_file(5));
  EXPECT_EQ(read_bytes(directory.file("AGENDO.BAK")), data);
}

// The modes that print notes read AGENDO.FIL as ever and say on standard error that kept notes
// wait.
TEST(HangUp, ThePrintModesSayThatKeptNotesWait) {
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(3));
  for (const char* mode : {"--today", "--next=30", "--export-ical"}) {
    SCOPED_TRACE(mode);
    const ShellCommand command{
        .arguments = {mode}, .directory = directory.path(), .date = "2069-12-31"};
    std::remove(directory.file("AGENDO.SAV").c_str());
    const ShellRun without = run_from_shell(command);
    EXPECT_FALSE(has(without.err, "AGENDO.SAV")) << without.err;
    write_bytes(directory.file("AGENDO.SAV"), notes_file(5));
    const ShellRun with = run_from_shell(command);
    EXPECT_EQ(with.code, without.code);
    EXPECT_EQ(with.out.size(), without.out.size());
    EXPECT_TRUE(has(with.err, "agendor9: AGENDO.SAV holds the notes of a run interrupted on "))
        << with.err;
    EXPECT_EQ(read_bytes(directory.file("AGENDO.SAV")), notes_file(5));
  }
}

}  // namespace
}  // namespace e2e
