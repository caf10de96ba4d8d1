// A directory of its own for each test, under the system's temporary directory, removed with
// everything in it when the test ends; and small helpers to put bytes into files and read them.
#pragma once

#include <map>
#include <string>

namespace store::testing {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Every file of the directory by name, with its bytes.
  std::map<std::string, std::string> contents() const;
  // Copies every file of the other directory in; a missing one gives nothing.
  void copy_from(const std::string& directory) const;

 private:
  std::string path_;
};

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
bool exists(const std::string& path);
// Every file of a directory by name, with its bytes (none for a missing directory).
std::map<std::string, std::string> contents_of(const std::string& directory);

}  // namespace store::testing
