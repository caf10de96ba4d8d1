// Damaged, huge and odd data files through the real program: it never crashes, says what it
// cannot do, and loses nothing: leaving without saving keeps the file byte for byte, and a save
// keeps the file it replaced as AGENDO.BAK byte for byte.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kLargeMs = 60000;

void expect_exit_zero(PtyTerminal& terminal, int timeout_ms = kStartMs) {
  int status = terminal.wait_exit(timeout_ms);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << terminal.screen_text();
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Starts on the file, waits for the list, leaves with Shift-Esc: the file is as it was. Then
// starts again and saves: the old file is the backup, and the new one loads.
void expect_kept_then_saved(const std::string& name, const std::string& bytes,
                            const std::string& shown, int timeout_ms = kStartMs) {
  SCOPED_TRACE(name);
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), bytes);
  {
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, shown, timeout_ms)) << terminal.screen_text();
    terminal.type(keys::kShiftEsc);
    expect_exit_zero(terminal, timeout_ms);
    EXPECT_TRUE(read_bytes(directory.file("AGENDO.FIL")) == bytes);
  }
  std::string saved;
  {
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, shown, timeout_ms)) << terminal.screen_text();
    terminal.type(keys::kCtrlEnter);
    expect_exit_zero(terminal, timeout_ms);
    EXPECT_TRUE(read_bytes(directory.file("AGENDO.BAK")) == bytes);
    saved = read_bytes(directory.file("AGENDO.FIL"));
  }
  // What was saved loads again and saves unchanged.
  PtyTerminal terminal(program_in(directory));
  ASSERT_TRUE(shows(terminal, shown, timeout_ms)) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
  expect_exit_zero(terminal, timeout_ms);
  EXPECT_TRUE(read_bytes(directory.file("AGENDO.FIL")) == saved);
}

std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST(BadFiles, DamagedBytes) {
  // A Ctrl-Z ends the file wherever it stands: the random bytes have none, so all are read.
  std::string random = random_bytes(200000, 7);
  std::erase(random, '\x1A');
  expect_kept_then_saved("random bytes", random, "ANIVERSARIOS");
  expect_kept_then_saved("NUL bytes", notes_file(2) + std::string(5000, '\0') + notes_file(2),
                         "NOTA 1");
  expect_kept_then_saved(
      "0xFF runs", std::string(3000, '\xFF') + "\r\n" + notes_file(2) + std::string(100000, '\xFF'),
      "NOTA 1");
}

TEST(BadFiles, HugeFiles) {
  // 50 MB in 60 000 notes of 833 bytes: each line is cut to the record's 93 characters.
  std::string big;
  big.reserve(50'000'000);
  const std::string filler(800, 'x');
  for (int k = 0; k < 60000; ++k) {
    std::string line = notes_file(1);
    line.insert(line.size() - 2, std::string(93 - (line.size() - 2), ' ') + filler);
    big += line;
  }
  ASSERT_GE(big.size(), 50'000'000u);
  expect_kept_then_saved("a 50 MB file", big, "NOTA 0", kLargeMs);
  // One line of 10 MB: one note.
  std::string line = notes_file(1);
  line.insert(line.size() - 2, std::string(10'000'000, 'y'));
  expect_kept_then_saved("a single 10 MB line", line, "NOTA 0", kLargeMs);
}

TEST(BadFiles, MoreNotesThanTheListHolds) {
  // 200 000 notes: the stop box once, at the first note past the 65 535th, for the whole rest.
  const std::string data = notes_file(200000);
  TestDirectory directory;
  write_bytes(directory.file("AGENDO.FIL"), data);
  {
    // Esc ends the program at once, nothing written.
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, "'INSUFFICIENT MEMORY'", kLargeMs)) << terminal.screen_text();
    terminal.type(keys::kEsc);
    expect_exit_zero(terminal);
    EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
    EXPECT_TRUE(read_bytes(directory.file("AGENDO.FIL")) == data);
  }
  {
    // One Enter: the list holds the first 65 535 notes, and a save writes them, the whole file
    // kept as the backup.
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, "INSUFFICIENT MEMORY", kLargeMs)) << terminal.screen_text();
    terminal.type(keys::kEnter);
    ASSERT_TRUE(terminal.wait_gone("INSUFFICIENT MEMORY", kLargeMs)) << terminal.screen_text();
    ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
    terminal.type(keys::kCtrlEnter);
    expect_exit_zero(terminal, kLargeMs);
    EXPECT_TRUE(read_bytes(directory.file("AGENDO.BAK")) == data);
    EXPECT_TRUE(read_bytes(directory.file("AGENDO.FIL")) == notes_file(65535));
  }
}

TEST(BadFiles, AHugeSparseFileLoadsSoon) {
  // 256 GiB of NUL bytes behind two notes, in one line without an end: the list comes, bounded
  // only by the test's time.
  TestDirectory directory;
  const std::string data = directory.file("AGENDO.FIL");
  write_bytes(data, notes_file(2));
  const auto size = std::uintmax_t{256} << 30;
  fs::resize_file(data, size);
  PtyTerminal terminal(program_in(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 1", 100000)) << terminal.screen_text();
  terminal.type(keys::kShiftEsc);
  expect_exit_zero(terminal);
  EXPECT_EQ(fs::file_size(data), size);
}

// A data file that exists but cannot be read at all: the stop box with the reason; Enter goes
// on with an empty list, on which a save is refused with a message, so that nothing replaces
// what is there.
void expect_unreadable_kept(const TestDirectory& directory, const std::vector<std::string>& prefix,
                            const std::string& reason,
                            const std::vector<std::string>& names = {"AGENDO.FIL"}) {
  PtyTerminal terminal(program_in(directory, prefix));
  ASSERT_TRUE(shows(terminal, "'" + reason + "'")) << terminal.screen_text();
  terminal.type(keys::kEnter);
  ASSERT_TRUE(terminal.wait_gone(reason, kStartMs)) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
  ASSERT_TRUE(shows(terminal, "NOT SAVED")) << terminal.screen_text();
  terminal.type(keys::kEnter);
  terminal.type(keys::kShiftEsc);
  expect_exit_zero(terminal);
  EXPECT_EQ(directory.names(), names);
}

TEST(BadFiles, DataFileIsADirectory) {
  TestDirectory directory;
  fs::create_directory(directory.file("AGENDO.FIL"));
  write_bytes(directory.file("AGENDO.FIL") + "/inside", "kept");
  expect_unreadable_kept(directory, {}, "FILE IS A DIRECTORY");
  EXPECT_TRUE(fs::is_directory(directory.file("AGENDO.FIL")));
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL") + "/inside"), "kept");
}

TEST(BadFiles, DataFileIsAPipe) {
  TestDirectory directory;
  ASSERT_EQ(mkfifo(directory.file("AGENDO.FIL").c_str(), 0600), 0);
  expect_unreadable_kept(directory, {}, "NOT A REGULAR FILE");
  struct stat st {};
  ASSERT_EQ(lstat(directory.file("AGENDO.FIL").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(BadFiles, DataFileIsADevice) {
  // Device nodes made here for the test (a null device and a block device that no driver
  // serves), never the system's: the program refuses them unopened, directly or through a link.
  const struct {
    const char* name;
    mode_t kind;
    dev_t device;
    bool through_link;
  } cases[] = {
      {"a character device", S_IFCHR, makedev(1, 3), false},
      {"a block device", S_IFBLK, makedev(7, 250), false},
      {"a link to a character device", S_IFCHR, makedev(1, 3), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory directory;
    const std::string node = directory.file(c.through_link ? "dispositivo" : "AGENDO.FIL");
    if (mknod(node.c_str(), c.kind | 0666, c.device) != 0)
      GTEST_SKIP() << "device nodes may not be made here";
    if (c.through_link) fs::create_symlink("dispositivo", directory.file("AGENDO.FIL"));
    const std::vector<std::string> names = directory.names();
    expect_unreadable_kept(directory, {}, "NOT A REGULAR FILE", names);
    struct stat st {};
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    EXPECT_EQ(st.st_rdev, c.device);
  }
}

TEST(BadFiles, DataFileThatMayNotBeRead) {
  std::optional<std::vector<std::string>> prefix = bound_by_permissions();
  if (!prefix) GTEST_SKIP() << "no user whom permissions bind can run the built program";
  TestDirectory directory;
  const std::string data = notes_file(5);
  write_bytes(directory.file("AGENDO.FIL"), data);
  ASSERT_EQ(chmod(directory.file("AGENDO.FIL").c_str(), 0), 0);
  expect_unreadable_kept(directory, *prefix, "ACCESS DENIED");
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
}

TEST(BadFiles, DataFileIsASymbolicLink) {
  // The notes live elsewhere; AGENDO.FIL is a link to them. A save writes them where they
  // are, keeps the previous content beside them as AGENDO.BAK, and leaves the link as it is.
  TestDirectory directory;
  TestDirectory elsewhere;
  const std::string data = notes_file(5);
  write_bytes(elsewhere.file("notas.txt"), data);
  fs::create_symlink(elsewhere.file("notas.txt"), directory.file("AGENDO.FIL"));
  PtyTerminal terminal(program_in(directory));
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(keys::kDel);
  ASSERT_TRUE(terminal.wait_gone("NOTA 0 ", kStartMs)) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
  expect_exit_zero(terminal);
  EXPECT_TRUE(fs::is_symlink(directory.file("AGENDO.FIL")));
  EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
  EXPECT_EQ(elsewhere.names(), (std::vector<std::string>{"AGENDO.BAK", "notas.txt"}));
  EXPECT_EQ(read_bytes(elsewhere.file("AGENDO.BAK")), data);
  EXPECT_EQ(read_bytes(elsewhere.file("notas.txt")), data.substr(data.find('\n') + 1));
}

// A chain of directories nested deeper than PATH_MAX under a test directory, reached only step
// by step (no absolute path of its innermost one can be given to the system); removed at the
// end, innermost first.
class DeepDirectory {
 public:
  static constexpr int kLevels = 24;
  explicit DeepDirectory(const TestDirectory& root) {
    descriptors_.push_back(open(root.path().c_str(), O_RDONLY | O_DIRECTORY));
    for (int level = 0; level < kLevels; ++level) {
      EXPECT_EQ(mkdirat(descriptors_.back(), kName.c_str(), 0777), 0);
      descriptors_.push_back(openat(descriptors_.back(), kName.c_str(), O_RDONLY | O_DIRECTORY));
    }
  }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;
  ~DeepDirectory() {
    for (const std::string& name : names())
      unlinkat(descriptors_.back(), name.c_str(), 0);
    for (std::size_t level = descriptors_.size() - 1; level > 0; --level) {
      close(descriptors_[level]);
      unlinkat(descriptors_[level - 1], kName.c_str(), AT_REMOVEDIR);
    }
    close(descriptors_.front());
  }
  // -C for each level in turn, from the test directory.
  static std::vector<std::string> directory_options() {
    std::vector<std::string> options;
    for (int level = 0; level < kLevels; ++level)
      options.insert(options.end(), {"-C", kName});
    return options;
  }
  void write(const std::string& name, const std::string& bytes) const {
    const int fd = openat(descriptors_.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  std::string read(const std::string& name) const {
    const int fd = openat(descriptors_.back(), name.c_str(), O_RDONLY);
    std::string bytes;
    char block[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, block, sizeof block)) > 0;)
      bytes.append(block, n);
    if (fd >= 0) close(fd);
    return bytes;
  }
  void link(const std::string& target, const std::string& name) const {
    EXPECT_EQ(symlinkat(target.c_str(), descriptors_.back(), name.c_str()), 0);
  }
  bool is_link(const std::string& name) const {
    struct stat st {};
    return fstatat(descriptors_.back(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(st.st_mode);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    DIR* listing = fdopendir(dup(descriptors_.back()));
    rewinddir(listing);
    while (const dirent* entry = readdir(listing))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        found.emplace_back(entry->d_name);
    closedir(listing);
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  inline static const std::string kName = std::string(200, 'd');
  std::vector<int> descriptors_;
};

TEST(BadFiles, ASymbolicLinkInADirectoryDeeperThanPathMax) {
  // No absolute path reaches the notes, a path from the working directory does: the save is
  // made where the link leads, as anywhere else.
  TestDirectory root;
  const DeepDirectory deep(root);
  const std::string data = notes_file(5);
  deep.write("notas.txt", data);
  deep.link("notas.txt", "AGENDO.FIL");
  Launch launch = program_in(root);
  const std::vector<std::string> options = DeepDirectory::directory_options();
  launch.command.insert(launch.command.end(), options.begin(), options.end());
  PtyTerminal terminal(launch);
  ASSERT_TRUE(shows(terminal, "NOTA 0")) << terminal.screen_text();
  terminal.type(keys::kDel);
  ASSERT_TRUE(terminal.wait_gone("NOTA 0 ", kStartMs)) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
  expect_exit_zero(terminal);
  EXPECT_TRUE(deep.is_link("AGENDO.FIL"));
  EXPECT_EQ(deep.names(), (std::vector<std::string>{"AGENDO.BAK", "AGENDO.FIL", "notas.txt"}));
  EXPECT_EQ(deep.read("AGENDO.BAK"), data);
  EXPECT_EQ(deep.read("notas.txt"), data.substr(data.find('\n') + 1));
}

// Writes the other program's version over the file in place: the same size, its modification
// time put back as `touch -r` does (written again until the clock has moved on from the file's
// last change, so that its change time tells).
void rewrite_unseen(const std::string& path, const std::string& bytes) {
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size());
  for (struct stat after = before; after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
                                   after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;) {
    write_bytes(path, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(stat(path.c_str(), &after), 0);
  }
}

TEST(BadFiles, ADataFileRewrittenByAnotherProgramWhileTheListIsShown) {
  // An editor writes the file while the list is on the screen: the save goes ahead, says that
  // the other version is now the backup, and it is.
  std::string same_size = notes_file(5);
  same_size.replace(same_size.find("NOTA 3"), 6, "OTRA 3");
  const struct {
    const char* name;
    std::string outside;
    bool time_put_back;
  } cases[] = {
      {"more notes written", notes_file(7), false},
      {"as many bytes, the modification time put back", same_size, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory directory;
    write_bytes(directory.file("AGENDO.FIL"), notes_file(5));
    PtyTerminal terminal(program_in(directory));
    ASSERT_TRUE(shows(terminal, "NOTA 4")) << terminal.screen_text();
    if (c.time_put_back)
      rewrite_unseen(directory.file("AGENDO.FIL"), c.outside);
    else
      write_bytes(directory.file("AGENDO.FIL"), c.outside);
    terminal.type(keys::kCtrlEnter);
    ASSERT_TRUE(shows(terminal, "HAD CHANGED SINCE IT WAS READ: THAT VERSION IS AGENDO.BAK"))
        << terminal.screen_text();
    terminal.type(keys::kEnter);
    expect_exit_zero(terminal);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.BAK")), c.outside);
    EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), notes_file(5));
  }
}

TEST(BadFiles, DataFileInAReadOnlyDirectory) {
  // The notes can be read but nothing can be written there: the list shows them, a save says
  // why it cannot be made, and the file stays as it was.
  std::optional<std::vector<std::string>> prefix = bound_by_permissions();
  if (!prefix) GTEST_SKIP() << "no user whom permissions bind can run the built program";
  TestDirectory directory;
  const std::string data = notes_file(5);
  write_bytes(directory.file("AGENDO.FIL"), data);
  ASSERT_EQ(chmod(directory.file("AGENDO.FIL").c_str(), 0444), 0);
  ASSERT_EQ(chmod(directory.path().c_str(), 0555), 0);
  PtyTerminal terminal(program_in(directory, *prefix));
  ASSERT_TRUE(shows(terminal, "NOTA 4")) << terminal.screen_text();
  terminal.type(keys::kCtrlEnter);
  ASSERT_TRUE(shows(terminal, "NOT SAVED: ACCESS DENIED")) << terminal.screen_text();
  terminal.type(keys::kEnter);
  ASSERT_TRUE(shows(terminal, "NOTA 4")) << terminal.screen_text();
  terminal.type(keys::kShiftEsc);
  expect_exit_zero(terminal);
  EXPECT_EQ(directory.names(), std::vector<std::string>{"AGENDO.FIL"});
  EXPECT_EQ(read_bytes(directory.file("AGENDO.FIL")), data);
}

}  // namespace
}  // namespace e2e
