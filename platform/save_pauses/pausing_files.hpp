// Test-only file services that stop before every call that changes a file, so that an
// end-to-end test can kill the program between any two steps of loading or saving. Linked only
// into the program built with AGENDOR9_SAVE_PAUSES, never into the normal one.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace platform::save_pauses {

// Before each open that creates or truncates, write, change of mode, flush, close, link,
// rename, remove and directory flush, writes the marker file (its text: the step's number from
// 1, the call and its path, one line) and waits until the test removes it; the test may kill the
// program instead. Reads, seeks, status and plain opens pass straight through.
class PausingFiles final : public FileSystem {
 public:
  PausingFiles(FileSystem& files, std::string marker) : files_(files), marker_(std::move(marker)) {}

  int open(const std::string& path, int flags, unsigned mode) override;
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
  void pause(std::string_view call, std::string_view path);

  FileSystem& files_;
  std::string marker_;
  int step_ = 0;
};

}  // namespace platform::save_pauses
