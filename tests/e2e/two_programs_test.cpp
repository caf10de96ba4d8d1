// Two programs on one data file: the second says that the notes are open in the first and ends
// before it takes the terminal, whichever name it reaches them by; the first saves as usual; a
// first program killed leaves nothing that keeps the next one out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

TEST(TwoPrograms, TheSecondEndsBeforeTakingTheTerminalAndTheFirstSaves) {
  enum class Reach { kSameName, kSymbolicLink, kHardLink, kDirectoryOption };
  const struct {
    const char* name;
    Reach reach;
  } cases[] = {
      {"in the same directory", Reach::kSameName},
      {"through a symbolic link from another directory", Reach::kSymbolicLink},
      {"through a hard link in another directory", Reach::kHardLink},
      {"from another directory with -C", Reach::kDirectoryOption},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory directory;
    TestDirectory elsewhere;
    const std::string data = notes_file(5);
    write_bytes(directory.file("AGENDO.FIL"), data);
    if (c.reach == Reach::kSymbolicLink)
      fs::create_symlink(directory.file("AGENDO.FIL"), elsewhere.file("AGENDO.FIL"));
    if (c.reach == Reach::kHardLink)
      fs::create_hard_link(directory.file("AGENDO.FIL"), elsewhere.file("AGENDO.FIL"));
    PtyTerminal first(program_in(directory));
    ASSERT_TRUE(shows(first, "NOTA 4")) << first.screen_text();

    Launch second_launch = program_in(c.reach == Reach::kSameName ? directory : elsewhere);
    if (c.reach == Reach::kDirectoryOption)
      second_launch.command.insert(second_launch.command.end(), {"-C", directory.path()});
    PtyTerminal second(second_launch);
    const int status = second.wait_exit(kStartMs);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The notes named where they really are: the hard link's own name, any other way the file
    // the first program has.
    const std::string named =
        fs::canonical(c.reach == Reach::kHardLink ? elsewhere.path() : directory.path()) /
        "AGENDO.FIL";
    EXPECT_NE(second.output().find("agendor9: the notes in " + named +
                                   " are open in another agendor9 (process " +
                                   std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second.output();
    EXPECT_EQ(second.output().find("\x1b[?1049h"), std::string::npos);  // no alternate screen
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);

    first.type(keys::kDel);
    ASSERT_TRUE(first.wait_gone("NOTA 0 ", kStartMs)) << first.screen_text();
    first.type(keys::kCtrlEnter);
    const int saved = first.wait_exit(kStartMs);
    ASSERT_TRUE(WIFEXITED(saved)) << saved;
    EXPECT_EQ(WEXITSTATUS(saved), 0);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data.substr(data.find('\n') + 1));
    EXPECT_EQ(read_bytes(directory.file("AGENDO.BAK")), data);
    // A save puts a new file in the data file's place: the other hard link keeps the notes
    // of before.
    if (c.reach == Reach::kHardLink) {
      EXPECT_EQ(read_bytes(elsewhere.file("AGENDO.FIL")), data);
    }
  }
}

TEST(TwoPrograms, TheFileASavePutInPlaceIsLockedToo) {
  // The save's box waits for a key (another program had changed the file): a hard link made
  // meanwhile to the new data file leads a second program to notes still open.
  TestDirectory directory;
  TestDirectory elsewhere;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(5));
  PtyTerminal first(program_in(directory));
  ASSERT_TRUE(shows(first, "NOTA 4")) << first.screen_text();
  write_bytes(directory.file("AGENDO.FIL"), notes_file(6));
  first.type(keys::kCtrlEnter);
  ASSERT_TRUE(shows(first, "HAD CHANGED SINCE IT WAS READ")) << first.screen_text();
  fs::create_hard_link(directory.file("AGENDO.FIL"), elsewhere.file("AGENDO.FIL"));
  PtyTerminal second(program_in(elsewhere));
  const int status = second.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(second.output().find("are open in another agendor9"), std::string::npos)
      << second.output();
  first.type(keys::kEnter);
  const int saved = first.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(saved)) << saved;
  EXPECT_EQ(WEXITSTATUS(saved), 0);
}

TEST(TwoPrograms, NoLockAtAllIsSaidOnTheScreenOnce) {
  // As a user whom permissions bind, in a directory that may be written and entered but not
  // read (opened): no lock on it, and no data file yet to lock.
  std::optional<std::vector<std::string>> prefix = bound_by_permissions();
  if (!prefix) GTEST_SKIP() << "no user whom permissions bind can run the built program";
  TestDirectory directory;
  ASSERT_EQ(chmod(directory.path().c_str(), 0333), 0);
  PtyTerminal terminal(program_in(directory, *prefix));
  ASSERT_TRUE(shows(terminal, "THE NOTES ARE NOT LOCKED: ACCESS DENIED")) << terminal.screen_text();
  EXPECT_TRUE(shows(terminal, "ANOTHER AGENDOR9 COULD OPEN THEM TOO")) << terminal.screen_text();
  terminal.type(keys::kEnter);
  ASSERT_TRUE(terminal.wait_gone("NOT LOCKED", kStartMs)) << terminal.screen_text();
  // The list under it, for the keys as usual: the calendar and back.
  terminal.type(keys::kF10);
  ASSERT_TRUE(shows(terminal, "Memoria libre")) << terminal.screen_text();
  terminal.type(keys::kEsc);
  ASSERT_TRUE(terminal.wait_gone("Memoria libre", kStartMs)) << terminal.screen_text();
  EXPECT_EQ(terminal.screen_text().find("NOT LOCKED"), std::string::npos);
  terminal.type(keys::kShiftEsc);
  const int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TwoPrograms, AKilledProgramKeepsNoOneOut) {
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), notes_file(5));
  {
    PtyTerminal first(program_in(directory));
    ASSERT_TRUE(shows(first, "NOTA 4")) << first.screen_text();
    first.signal(SIGKILL);
    const int status = first.wait_exit(kStartMs);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
  }
  PtyTerminal next(program_in(directory));
  ASSERT_TRUE(shows(next, "NOTA 4")) << next.screen_text();
  next.type(keys::kShiftEsc);
  const int status = next.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
}

}  // namespace
}  // namespace e2e
