// Temporary directories and whole-file reads and writes for the store's tests.
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace store::testing {

// Makes a directory for a test with mkdtemp, fills and reads files in it, and deletes the tree
// when the object goes. contents() and copy_from() both go through contents_of(), which reads
// entries whole with read_bytes(); copy_from() then writes them back under the same names with
// write_bytes().
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the X's in place, so the
  // pattern must be a writable string.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/agendor9-store-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports a failed removal there instead of throwing out of the
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::map<std::string, std::string> TempDir::contents() const {
  return contents_of(path_);
}

void TempDir::copy_from(const std::string& directory) const {
  for (const auto& [name, bytes] : contents_of(directory))
    write_bytes(file(name), bytes);
}

std::map<std::string, std::string> contents_of(const std::string& directory) {
  std::map<std::string, std::string> files;
  std::error_code missing;
  // With the error_code, a directory that cannot be opened gives the end iterator at once, and the
  // map stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(directory, missing))
    files[entry.path().filename().string()] = read_bytes(entry.path().string());
  return files;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
  // symlink_status does not follow a link, so one that points nowhere still counts.
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

}  // namespace store::testing
