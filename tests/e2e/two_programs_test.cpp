// Two programs on one data file: the second says that the notes are open in the first and ends
// before it takes the terminal, whichever name it reaches them by; the first saves as usual; a
// first program killed leaves nothing that keeps the next one out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

TEST(TwoPrograms, TheSecondEndsBeforeTakingTheTerminalAndTheFirstSaves) {
  const struct {
    const char* name;
    bool through_link;
  } cases[] = {
      {"in the same directory", false},
      {"through a link from another directory", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory directory;
    TestDirectory elsewhere;
    const std::string data = notes_file(5);
    write_bytes(directory.file("AGENDO.FIL"), data);
    if (c.through_link)
      fs::create_symlink(directory.file("AGENDO.FIL"), elsewhere.file("AGENDO.FIL"));
    PtyTerminal first(program_in(directory));
    ASSERT_TRUE(shows(first, "NOTA 4")) << first.screen_text();

    PtyTerminal second(program_in(c.through_link ? elsewhere : directory));
    const int status = second.wait_exit(kStartMs);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(second.output().find("are open in another agendor9 (process " +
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
  }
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
