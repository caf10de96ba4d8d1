// File services that can only read: every call that would write, create, change, remove or
// rename a file is refused as on a read-only file system (EROFS), so that a program built on
// them cannot change a file whatever its code asks for.
#pragma once

#include "platform/file_system.hpp"

namespace platform {

class ReadOnlyFiles final : public FileSystem {
 public:
  explicit ReadOnlyFiles(FileSystem& real) : real_(real) {}

  // Opens only for reading (no O_CREAT, O_TRUNC, O_APPEND or write access).
  int open(const std::string& path, int flags, unsigned mode = 0) override;
  long read(int fd, void* buffer, std::size_t size) override;
  long write(int fd, const void* buffer, std::size_t size) override;
  long long seek(int fd, long long offset, int whence) override;
  int sync(int fd) override;
  int change_mode(int fd, unsigned mode) override;
  int close(int fd) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int link(const std::string& existing, const std::string& new_path) override;
  int sync_directory(const std::string& path) override;
  int status(const std::string& path, FileStatus& status) override;
  std::string link_target(const std::string& path) override;

 private:
  FileSystem& real_;
};

}  // namespace platform
