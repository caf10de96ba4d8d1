// A directory of its own for each test, under the system's temporary directory ($TMPDIR, else
// /tmp), removed with everything in it when the test ends; and small helpers to put bytes into
// files and read them back.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class TempDir {
 public:
  enum class Access { kOwner, kAnyone };
  // kAnyone lets every user write in it, so that a test can run the program as another user.
  explicit TempDir(Access access = Access::kOwner);
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  // The directory with no link on the way to it, so that paths the program reports compare.
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Every file of the directory by name, with its bytes.
  std::map<std::string, std::string> contents() const;
  // The names in the directory, sorted.
  std::vector<std::string> names() const;
  // Copies every file of the other directory in; a missing one gives nothing.
  void copy_from(const std::string& directory) const;

 private:
  std::string path_;
};

// The file holds exactly these bytes afterwards (the test fails when it cannot be written).
void write_bytes(const std::string& path, std::string_view bytes);
// The file's bytes; empty when it is missing.
std::string read_bytes(const std::string& path);
// True for anything at the path, a link to nowhere included.
bool exists(const std::string& path);
// Every file of a directory by name, with its bytes (none for a missing directory).
std::map<std::string, std::string> contents_of(const std::string& directory);

}  // namespace test_support
