// Where the greeting program is found: the current directory, then PATH, then the further
// directories of the installation; only an executable regular file counts.
#include "platform/terminal/shell_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using platform::terminal::find_program;

// Checks the order in which find_program looks through directories and what it accepts there. The
// fixture builds a small tree in a temporary directory and makes "here" the current directory; the
// tests then put programs into the tree and look at which path comes back.
class FindProgram : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* directory : {"here", "path1", "path2", "libexec", "build"})
      fs::create_directory(root_ / directory);
    previous_ = fs::current_path();
    fs::current_path(root_ / "here");
  }
  // The current directory belongs to the whole process, so it is put back before directory_ is
  // destroyed and later tests run.
  void TearDown() override { fs::current_path(previous_); }
  void put(const std::string& directory, unsigned mode = 0755) {
    const fs::path file = root_ / directory / "BRINDOX2.EXE";
    std::ofstream(file) << "#!/bin/sh\n";
    // Set after the file is created, so the umask has no say in the final mode.
    chmod(file.c_str(), mode);
  }
  std::string in(const std::string& directory) const { return (root_ / directory).string(); }

  test_support::TempDir directory_;
  // Initialised from directory_, which therefore has to be declared first.
  fs::path root_{directory_.path()};
  fs::path previous_;
};

TEST_F(FindProgram, CurrentDirectoryThenPathThenTheFurtherDirectories) {
  const std::string path = in("path1") + ":" + in("path2");
  const std::vector<std::string> further{in("libexec"), in("build")};
  // The files are added from the last place searched to the first, so each new one must win over
  // all those already there.
  auto found = [&] { return find_program("BRINDOX2.EXE", path, further).value_or("none"); };

  EXPECT_EQ(found(), "none");
  put("build");
  EXPECT_EQ(found(), in("build") + "/BRINDOX2.EXE");
  put("libexec");
  EXPECT_EQ(found(), in("libexec") + "/BRINDOX2.EXE");
  put("path2");
  EXPECT_EQ(found(), in("path2") + "/BRINDOX2.EXE");
  put("here");
  EXPECT_EQ(found(), "./BRINDOX2.EXE");
}

TEST_F(FindProgram, OnlyAnExecutableRegularFileCounts) {
  const std::vector<std::string> further{in("libexec"), in("build")};
  put("libexec", 0644);                                    // not executable
  fs::create_directory(root_ / "path1" / "BRINDOX2.EXE");  // a directory of that name
  EXPECT_EQ(find_program("BRINDOX2.EXE", in("path1"), further), std::nullopt);
  put("build");
  // Without a PATH the search goes on to the further directories and passes over the
  // non-executable file in libexec.
  EXPECT_EQ(find_program("BRINDOX2.EXE", std::nullopt, further), in("build") + "/BRINDOX2.EXE");
  // A name with a directory in it is never looked up.
  EXPECT_EQ(find_program("build/BRINDOX2.EXE", std::nullopt, further), std::nullopt);
}

}  // namespace
