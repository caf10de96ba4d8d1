// Faults while the real program saves: the disk full (a file-size limit), a directory that
// refuses new files, and the program killed between any two steps of the save. After each,
// AGENDO.FIL and AGENDO.BAK hold complete data byte for byte and the next start loads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

const std::vector<std::string> kDataAndBackup = {"AGENDO.BAK", "AGENDO.FIL"};

// The keys that add a note for 25 December ("Boda", "Iglesia") and then save with Ctrl-Enter.
void add_note_and_save(PtyTerminal& terminal) {
  terminal.type(keys::kIns);
  ASSERT_TRUE(shows(terminal, "ENTRE UNA NOTA")) << terminal.screen_text();
  terminal.type("1225\r\rBoda\rIglesia\r");
  terminal.type(keys::kCtrlEnter);
  ASSERT_TRUE(terminal.wait_gone("ENTRE UNA NOTA", kStartMs)) << terminal.screen_text();
  ASSERT_TRUE(shows(terminal, "Boda")) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
}

class SaveFaults : public testing::Test {
 protected:
  void SetUp() override {
    write_bytes(directory_.file("AGENDO.FIL"), data_);
    write_bytes(directory_.file("AGENDO.BAK"), backup_);
  }

  // The files are what they were before the save, and nothing else is in the directory.
  void expect_untouched() {
    EXPECT_EQ(directory_.names(), kDataAndBackup);
    EXPECT_EQ(read_bytes(directory_.file("AGENDO.FIL")), data_);
    EXPECT_EQ(read_bytes(directory_.file("AGENDO.BAK")), backup_);
  }

  // A save refused with the message: the list stays, the files are as they were, and the
  // program still leaves with Shift-Esc and starts again with the same notes.
  void expect_refused(PtyTerminal& terminal, const std::string& message) {
    ASSERT_TRUE(shows(terminal, message)) << terminal.screen_text();
    expect_untouched();
    terminal.type(keys::kEnter);
    ASSERT_TRUE(terminal.wait_gone(message, kStartMs)) << terminal.screen_text();
    terminal.type(keys::kShiftEsc);
    int status = terminal.wait_exit(kStartMs);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_untouched();
    expect_restart_shows("NOTA 0");
  }

  // A fresh start of the normal program shows the text on its list; it leaves with Shift-Esc.
  void expect_restart_shows(const std::string& text) {
    PtyTerminal again(program_in(directory_));
    EXPECT_TRUE(shows(again, text)) << again.screen_text();
    again.type(keys::kShiftEsc);
    EXPECT_EQ(again.wait_exit(kStartMs), 0);
  }

  TestDirectory directory_;
  std::string data_ = notes_file(2000);
  std::string backup_ = notes_file(3);
};

TEST_F(SaveFaults, DiskFullWhileWriting) {
  // 16 KB may be written to any one file: the new data file (about 60 KB) does not fit. The
  // program ignores SIGXFSZ, so the limit is an ordinary write error.
  PtyTerminal terminal(program_in(directory_, {"prlimit", "--fsize=16384", "--"}));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  add_note_and_save(terminal);
  expect_refused(terminal, "DISK FULL");
}

TEST_F(SaveFaults, DirectoryRefusesNewFiles) {
  // Root ignores permissions: the program runs as nobody then, whom they bind.
  std::optional<std::vector<std::string>> prefix = bound_by_permissions();
  if (!prefix) GTEST_SKIP() << "no user whom permissions bind can run the built program";
  uid_t uid;
  gid_t gid;
  if (!prefix->empty() && nobody_ids(uid, gid)) {
    for (const char* name : {"AGENDO.FIL", "AGENDO.BAK"})
      ASSERT_EQ(chown(directory_.file(name).c_str(), uid, gid), 0);
  }
  // The files may be written, the directory may not: no new file can be made beside them.
  ASSERT_EQ(chmod(directory_.path().c_str(), 0555), 0);
  PtyTerminal terminal(program_in(directory_, *prefix));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  add_note_and_save(terminal);
  expect_refused(terminal, "ACCESS DENIED");
}

// Another program writes its version of the notes while the list is shown; the user deletes the
// first note and saves with Ctrl-J.
void delete_first_note_and_save(PtyTerminal& terminal, const std::string& path,
                                const std::string& outside) {
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  write_bytes(path, outside);
  terminal.type(keys::kDel);
  ASSERT_TRUE(terminal.wait_gone("NOTA 0 ", kStartMs)) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
}

TEST_F(SaveFaults, AChangedDataFileIsNotSavedOverWhenItCannotBecomeTheBackup) {
  // AGENDO.BAK is a directory: the other program's version could not be kept there, so the
  // save is refused before anything is written, and both messages are in its box.
  std::filesystem::remove(directory_.file("AGENDO.BAK"));
  std::filesystem::create_directory(directory_.file("AGENDO.BAK"));
  const std::string outside = notes_file(7);
  PtyTerminal terminal(program_in(directory_));
  delete_first_note_and_save(terminal, directory_.file("AGENDO.FIL"), outside);
  ASSERT_TRUE(shows(terminal, "NOT SAVED: AGENDO.FIL HAD CHANGED SINCE IT WAS READ"))
      << terminal.screen_text();
  EXPECT_TRUE(shows(terminal, "AND CANNOT BECOME AGENDO.BAK: FILE IS A DIRECTORY"))
      << terminal.screen_text();
  terminal.type(keys::kEnter);
  ASSERT_TRUE(terminal.wait_gone("CANNOT BECOME", kStartMs)) << terminal.screen_text();
  terminal.type(keys::kShiftEsc);
  const int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(directory_.names(), kDataAndBackup);
  EXPECT_EQ(read_bytes(directory_.file("AGENDO.FIL")), outside);
}

TEST_F(SaveFaults, AChangedDataFileWhoseRenameToTheBackupFailsIsKeptUnderANameOfItsOwn) {
  // A directory anyone may write in, with the sticky bit: AGENDO.BAK, another user's, cannot be
  // replaced by the program's user, whose AGENDO.FIL it is. The save goes ahead; the other
  // program's version is kept under a name of its own, and the one box says both.
  std::optional<std::vector<std::string>> prefix = bound_by_permissions();
  uid_t uid;
  gid_t gid;
  if (!prefix || prefix->empty() || !nobody_ids(uid, gid))
    GTEST_SKIP() << "needs to run as root, with a user whom permissions bind";
  ASSERT_EQ(chown(directory_.file("AGENDO.FIL").c_str(), uid, gid), 0);
  ASSERT_EQ(chmod(directory_.path().c_str(), 01777), 0);
  const std::string outside = notes_file(7);
  PtyTerminal terminal(program_in(directory_, *prefix));
  delete_first_note_and_save(terminal, directory_.file("AGENDO.FIL"), outside);
  ASSERT_TRUE(shows(terminal, "SAVED, BUT NO BACKUP MADE: ACCESS DENIED"))
      << terminal.screen_text();
  EXPECT_TRUE(shows(terminal,
                    "AGENDO.FIL HAD CHANGED SINCE IT WAS READ: THAT VERSION IS AGENDO.FIL.changed"))
      << terminal.screen_text();
  terminal.type(keys::kEnter);
  const int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(directory_.names(),
            (std::vector<std::string>{"AGENDO.BAK", "AGENDO.FIL", "AGENDO.FIL.changed"}));
  EXPECT_EQ(read_bytes(directory_.file("AGENDO.FIL.changed")), outside);
  EXPECT_EQ(read_bytes(directory_.file("AGENDO.FIL")), data_.substr(data_.find('\n') + 1));
  EXPECT_EQ(read_bytes(directory_.file("AGENDO.BAK")), backup_);
}

// The program built with a pause before every step that changes a file: the test lets the
// steps go on one by one, or kills the program at one of them.
class PausedProgram {
 public:
  // With stop_at n, step n is left waiting (for the kill); 0 lets every step go on.
  // With job_control, started as a job control shell starts it, so that it can be stopped.
  PausedProgram(const TestDirectory& directory, const TestDirectory& markers,
                std::size_t stop_at = 0, bool job_control = false)
      : stop_at_(stop_at),
        marker_(markers.file("PAUSED")),
        terminal_(Launch{.command = {AGENDOR9_SAVE_PAUSES_BINARY},
                         .directory = directory.path(),
                         .environment = {"AGENDOR9_SAVE_PAUSE_MARKER=" + marker_},
                         .job_control = job_control}) {}

  PtyTerminal& terminal() { return terminal_; }
  const std::vector<std::string>& steps() const { return steps_; }

  // Lets every step go on until the text shows.
  bool go_on_until_shows(const std::string& text) {
    for (int waited = 0; waited < kStartMs; waited += 10) {
      if (terminal_.screen_text().find(text) != std::string::npos) return true;
      take_step();
      terminal_.pump(10);
    }
    return false;
  }
  // Lets the steps go on until step n (from 1) waits; false when the program ends first.
  bool go_on_until_step(std::size_t n) {
    for (int waited = 0; waited < kStartMs; waited += 10) {
      if (steps_.size() == n) return true;
      take_step();
      if (steps_.size() == n) return true;
      if (terminal_.wait_exit(0) >= 0) return false;
      terminal_.pump(10);
    }
    return false;
  }
  // Pumps until a step waits, and lets it wait; false after the timeout.
  bool wait_for_a_step() {
    for (int waited = 0; waited < kStartMs; waited += 10) {
      if (!read_bytes(marker_).empty()) return true;
      terminal_.pump(10);
    }
    return false;
  }
  // Lets every step go on until the program has stopped (job control).
  bool go_on_until_stopped() {
    for (int waited = 0; waited < kStartMs; waited += 10) {
      take_step();
      if (terminal_.wait_stopped(10)) return true;
    }
    return false;
  }
  // Lets every step go on until the program ends; its wait status.
  int go_on_until_exit() {
    for (int waited = 0; waited < kStartMs; waited += 10) {
      take_step();
      int status = terminal_.wait_exit(0);
      if (status >= 0) return status;
    }
    return -1;
  }

 private:
  // Records the waiting step; the one asked for stays waiting, the others go on.
  void take_step() {
    std::string step = read_bytes(marker_);
    if (step.empty()) return;
    steps_.push_back(step);
    if (stop_at_ == 0 || steps_.size() < stop_at_) std::filesystem::remove(marker_);
  }

  std::size_t stop_at_;
  std::string marker_;
  PtyTerminal terminal_;
  std::vector<std::string> steps_;
};

// A stop from outside while the save is under way waits until the save has finished: the
// program stops with both files whole and the terminal given back, and goes on to its end.
TEST_F(SaveFaults, AStopDuringTheSaveWaitsUntilItHasFinished) {
  TestDirectory markers;
  PausedProgram program(directory_, markers, 0, true);
  PtyTerminal& terminal = program.terminal();
  ASSERT_TRUE(program.go_on_until_shows("NOTA 0")) << terminal.screen_text();
  add_note_and_save(terminal);
  ASSERT_TRUE(program.wait_for_a_step());
  terminal.signal(SIGTSTP);
  EXPECT_FALSE(terminal.wait_stopped(300));
  EXPECT_TRUE(terminal.screen().alternate_screen());
  ASSERT_TRUE(program.go_on_until_stopped()) << terminal.screen_text();
  EXPECT_FALSE(terminal.screen().alternate_screen());
  EXPECT_NE(read_bytes(directory_.file("AGENDO.FIL")).find("Boda"), std::string::npos);
  EXPECT_EQ(read_bytes(directory_.file("AGENDO.BAK")), data_);
  EXPECT_EQ(directory_.names(), kDataAndBackup);
  terminal.signal(SIGCONT);
  int status = program.go_on_until_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SaveFaults, KilledAtEveryStepOfTheSave) {
  // A whole save, every step let through: the steps and the content it writes.
  TestDirectory markers;
  std::size_t load_steps = 0;
  std::string saved;
  std::vector<std::string> steps;
  {
    PausedProgram program(directory_, markers);
    ASSERT_TRUE(program.go_on_until_shows("NOTA 0")) << program.terminal().screen_text();
    load_steps = program.steps().size();
    add_note_and_save(program.terminal());
    int status = program.go_on_until_exit();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    steps = program.steps();
    saved = read_bytes(directory_.file("AGENDO.FIL"));
    ASSERT_NE(saved, data_);
    ASSERT_EQ(read_bytes(directory_.file("AGENDO.BAK")), data_);
  }
  ASSERT_GT(steps.size(), load_steps + 3) << "the save made too few steps to be worth killing";

  for (std::size_t kill_at = load_steps + 1; kill_at <= steps.size(); ++kill_at) {
    SCOPED_TRACE("killed before step " + steps[kill_at - 1]);
    std::filesystem::remove_all(directory_.path());
    std::filesystem::create_directory(directory_.path());
    SetUp();
    {
      PausedProgram program(directory_, markers, kill_at);
      ASSERT_TRUE(program.go_on_until_shows("NOTA 0")) << program.terminal().screen_text();
      add_note_and_save(program.terminal());
      ASSERT_TRUE(program.go_on_until_step(kill_at));
      program.terminal().signal(SIGKILL);
      int status = program.terminal().wait_exit(kStartMs);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      std::filesystem::remove(markers.file("PAUSED"));
    }
    // The data file is whole: the old content or the new one, never a part.
    const std::string after_kill = read_bytes(directory_.file("AGENDO.FIL"));
    ASSERT_TRUE(after_kill == data_ || after_kill == saved);

    // The next start finishes or undoes the save and loads the notes; it leaves only the data
    // file and its backup.
    expect_restart_shows(after_kill == saved ? "Boda" : "NOTA 0");
    EXPECT_EQ(directory_.names(), kDataAndBackup);
    const std::string data = read_bytes(directory_.file("AGENDO.FIL"));
    EXPECT_EQ(data, after_kill);
    EXPECT_EQ(read_bytes(directory_.file("AGENDO.BAK")), data == saved ? data_ : backup_);
  }
}

}  // namespace
}  // namespace e2e
