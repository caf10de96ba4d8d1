// The system's file services where they do more than pass a call on: the causes of failures,
// where links lead (also nowhere), the holes of a sparse file, the run's lock with its holder,
// and a directory's names. Everything happens in a directory of the test's own.
#include "platform/file_system.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Checks how system results are sorted into causes and how two file statuses compare, then runs
// the file services against real files. The first two tests work on plain values; those on this
// fixture build their paths with at(), inside the temporary directory it owns. Failures come back
// as negated errno values, which the tests compare directly or pass through cause_of.
class FileSystemTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return directory_.file(name); }

  // GoogleTest builds a new fixture object for each test, so names made in one test do not meet
  // those of another.
  test_support::TempDir directory_;
};

TEST(FileCauses, EachSystemErrorHasItsCause) {
  // Several errors share one cause, and those without a group of their own, such as EIO, end in
  // kOther.
  const struct {
    int error;
    Cause cause;
  } cases[] = {
      {0, Cause::kNone},           {EACCES, Cause::kRefused},  {EPERM, Cause::kRefused},
      {EROFS, Cause::kRefused},    {ETXTBSY, Cause::kRefused}, {ENOSPC, Cause::kFull},
      {EDQUOT, Cause::kFull},      {EFBIG, Cause::kFull},      {ENOENT, Cause::kMissing},
      {EMLINK, Cause::kNoLinks},   {ENOTSUP, Cause::kNoLinks}, {ENOSYS, Cause::kNoLinks},
      {EWOULDBLOCK, Cause::kHeld}, {EIO, Cause::kOther},       {EISDIR, Cause::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // The sign marks a failure: EACCES goes in as -EACCES, while a positive number is a result and
    // has no cause.
    EXPECT_EQ(cause_of(-c.error), c.cause);
  }
  EXPECT_EQ(cause_of(42), Cause::kNone);  // a descriptor, a byte count
  EXPECT_EQ(cause_text(Cause::kFull), "DISK FULL");
  EXPECT_EQ(cause_text(Cause::kRefused), "ACCESS DENIED");
}

// One file with the same bytes as far as the system tells: the same device and inode, size and
// modification time; any one of them changed (or the file gone) makes another version.
TEST(FileVersions, EachPartOfTheStatusCounts) {
  // The mode is not set here, so the permissions case below differs from this status in that field
  // alone.
  const FileStatus before{.exists = true,
                          .is_regular = true,
                          .size = 93,
                          .device = 8,
                          .inode = 1234,
                          .modified_ns = 5'000'000'000};
  struct Case {
    const char* what;
    FileStatus after;
    bool same_file;
    bool same_version;
  };
  // Copies the base status before changing it, so each case differs from it in one field only.
  auto changed = [&](auto change) {
    FileStatus status = before;
    change(status);
    return status;
  };
  // Size and time make a new version of the same file; inode and device make another file, and so
  // another version too. The last case keeps device and inode equal, so it passes only if
  // existence is compared as well.
  const Case cases[] = {
      {"nothing changed", before, true, true},
      {"only the permissions", changed([](FileStatus& s) { s.mode = 0600; }), true, true},
      {"the size", changed([](FileStatus& s) { s.size = 94; }), true, false},
      {"the modification time", changed([](FileStatus& s) { s.modified_ns += 1; }), true, false},
      {"the inode", changed([](FileStatus& s) { s.inode = 1235; }), false, false},
      {"the device", changed([](FileStatus& s) { s.device = 9; }), false, false},
      {"gone", changed([](FileStatus& s) { s.exists = false; }), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(same_file(before, c.after), c.same_file);
    EXPECT_EQ(same_version(before, c.after), c.same_version);
  }
}

TEST_F(FileSystemTest, LinksLeadToTheirEndAlsoWhereNothingIs) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // links are made.
  std::ofstream(at("notas.txt")) << "x";
  fs::create_directory(at("sub"));
  fs::create_symlink("notas.txt", at("directa"));
  // Two steps: sub/../directa leads to directa, which leads to notas.txt. The sub directory must
  // exist for the path through it to resolve.
  fs::create_symlink("sub/../directa", at("cadena"));
  fs::create_symlink("sub/falta.txt", at("a_nada"));
  fs::create_symlink("no_hay/falta.txt", at("a_ningun_sitio"));
  fs::create_symlink("bucle", at("bucle"));
  // An empty answer covers three situations: a plain file, a link that loops onto itself, and a
  // name that does not exist.
  const struct {
    const char* name;
    std::string leads_to;
  } cases[] = {
      {"notas.txt", ""},
      {"directa", at("notas.txt")},
      {"cadena", at("notas.txt")},
      {"a_nada", at("sub/falta.txt")},
      {"a_ningun_sitio", at("no_hay/falta.txt")},
      {"bucle", ""},
      {"falta", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(system_files().link_target(at(c.name)), c.leads_to);
  }
}

TEST_F(FileSystemTest, HolesOfASparseFileAreSkipped) {
  const std::string path = at("hueco");
  std::ofstream(path) << "datos";
  // 1 GiB. Growing the file writes no data, so only the five bytes of "datos" lie before the hole.
  const auto size = std::uintmax_t{1} << 30;
  fs::resize_file(path, size);
  FileSystem& files = system_files();
  const int fd = files.open(path, O_RDONLY);
  ASSERT_GE(fd, 0);
  // Offset 2 is inside the data and comes back unchanged. Offset 1,048,576 is in the hole with no
  // data after it, so the answer is the file's size. This needs a file system that reports holes.
  EXPECT_EQ(files.next_data(fd, 2), 2);
  EXPECT_EQ(files.next_data(fd, 1 << 20), static_cast<long long>(size));
  files.close(fd);
}

TEST_F(FileSystemTest, TheLockIsHeldAgainstEveryOtherTaker) {
  // Starts at -1 so that the 0 expected after a successful lock must have been written by the
  // call.
  int holder = -1;
  EXPECT_EQ(system_files().lock(directory_.path(), holder), 0);
  EXPECT_EQ(holder, 0);
  // Another open of the directory is another taker, even in this process.
  EXPECT_EQ(cause_of(system_files().lock(directory_.path(), holder)), Cause::kHeld);
  // The first lock is this process's own, so the refused call names this process as the holder.
  EXPECT_EQ(holder, getpid());
  EXPECT_EQ(cause_of(system_files().lock(at("falta"), holder)), Cause::kMissing);
}

TEST_F(FileSystemTest, ADirectoryListsItsNamesAndAMadeOneIsThere) {
  FileSystem& files = system_files();
  EXPECT_EQ(files.make_directory(at("vdir"), 0700), 0);
  // An existing directory is reported as an error, which lets a caller tell it from one just made.
  EXPECT_EQ(files.make_directory(at("vdir"), 0700), -EEXIST);
  std::ofstream(at("vdir/a.ics")) << "x";
  std::ofstream(at("vdir/.oculto")) << "x";
  fs::create_directory(at("vdir/sub"));
  // The old entry must be gone after the call: the list is replaced, not appended to.
  std::vector<std::string> names{"left over"};
  EXPECT_EQ(files.list_directory(at("vdir"), names), 0);
  // The system promises no order for directory entries, so they are sorted before comparing.
  // Hidden names and subdirectories are listed, but not "." and "..".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".oculto", "a.ics", "sub"}));

  EXPECT_EQ(files.list_directory(at("falta"), names), -ENOENT);
  // The three names from the successful call are cleared even though this one fails.
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(files.list_directory(at("vdir/a.ics"), names), -ENOTDIR);
  // Only the last part of the path is created; a missing parent makes the call fail.
  EXPECT_EQ(files.make_directory(at("falta/sub"), 0700), -ENOENT);
}

}  // namespace
}  // namespace platform
