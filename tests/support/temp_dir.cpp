// Temporary directories and whole-file reads and writes for the tests.
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test_support {

namespace fs = std::filesystem;

// Owns one mkdtemp directory from construction to destruction and reads or fills it for a test.
// path_ is set only after the directory has been made, and the destructor takes an empty path_ to
// mean that there is nothing to remove. contents() and copy_from() share contents_of(), which
// reads entries whole through read_bytes().
TempDir::TempDir(Access access) {
  std::string pattern = (fs::temp_directory_path() / "agendor9-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make " << pattern;
    return;
  }
  // canonical() needs a path that exists, so it has to come after mkdtemp.
  path_ = fs::canonical(pattern).string();
  // mkdtemp gives the directory to its owner alone (mode 0700). chmod is not narrowed by the
  // umask, so other users really get write access.
  if (access == Access::kAnyone) ::chmod(path_.c_str(), 0777);
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // A test may have left the directory unwritable.
  ::chmod(path_.c_str(), 0777);
  // Collects a failed removal, which would otherwise throw from the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::map<std::string, std::string> TempDir::contents() const {
  return contents_of(path_);
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> names;
  std::error_code missing;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, missing))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order; sorting lets a test compare the names with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

void TempDir::copy_from(const std::string& directory) const {
  for (const auto& [name, bytes] : contents_of(directory))
    write_bytes(file(name), bytes);
}

std::map<std::string, std::string> contents_of(const std::string& directory) {
  std::map<std::string, std::string> files;
  std::error_code missing;
  // An entry that cannot be opened still gets its name in the map, with empty bytes.
  for (const auto& entry : fs::directory_iterator(directory, missing))
    files[entry.path().filename().string()] = read_bytes(entry.path().string());
  return files;
}

void write_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a file that did not open, since the stream is then already in a failed state.
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
  // The status is taken of the link itself, not of what it points to.
  return fs::exists(fs::symlink_status(path));
}

}  // namespace test_support
