// The pauses: a marker file written with plain system calls (not through the files it wraps,
// so that writing it is no step of its own), then a poll every 10 ms until the marker is gone.
#include "platform/save_pauses/pausing_files.hpp"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace platform::save_pauses {

void PausingFiles::pause(std::string_view call, std::string_view path) {
  char line[512];
  int length =
      std::snprintf(line, sizeof line, "%d %.*s %.*s\n", ++step_, static_cast<int>(call.size()),
                    call.data(), static_cast<int>(path.size()), path.data());
  const std::string written = marker_ + ".part";
  int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  bool whole = ::write(fd, line, static_cast<std::size_t>(length)) == length;
  ::close(fd);
  // Renamed into place, so that the test never reads half a line.
  if (!whole || ::rename(written.c_str(), marker_.c_str()) != 0) return;
  const timespec tick{0, 10'000'000};
  while (::access(marker_.c_str(), F_OK) == 0)
    ::nanosleep(&tick, nullptr);
}

int PausingFiles::open(const std::string& path, int flags, unsigned mode) {
  if (flags & (O_CREAT | O_TRUNC)) pause("open", path);
  return files_.open(path, flags, mode);
}

long PausingFiles::read(int fd, void* buffer, std::size_t size) {
  return files_.read(fd, buffer, size);
}

long PausingFiles::write(int fd, const void* buffer, std::size_t size) {
  pause("write", std::to_string(fd));
  return files_.write(fd, buffer, size);
}

long long PausingFiles::seek(int fd, long long offset, int whence) {
  return files_.seek(fd, offset, whence);
}

int PausingFiles::sync(int fd) {
  pause("sync", std::to_string(fd));
  return files_.sync(fd);
}

int PausingFiles::change_mode(int fd, unsigned mode) {
  pause("change_mode", std::to_string(fd));
  return files_.change_mode(fd, mode);
}

int PausingFiles::close(int fd) {
  pause("close", std::to_string(fd));
  return files_.close(fd);
}

int PausingFiles::remove(const std::string& path) {
  pause("remove", path);
  return files_.remove(path);
}

int PausingFiles::rename(const std::string& from, const std::string& to) {
  pause("rename", from + " " + to);
  return files_.rename(from, to);
}

int PausingFiles::link(const std::string& existing, const std::string& new_path) {
  pause("link", existing + " " + new_path);
  return files_.link(existing, new_path);
}

int PausingFiles::sync_directory(const std::string& path) {
  pause("sync_directory", path);
  return files_.sync_directory(path);
}

int PausingFiles::status(const std::string& path, FileStatus& status) {
  return files_.status(path, status);
}

std::string PausingFiles::link_target(const std::string& path) {
  return files_.link_target(path);
}

}  // namespace platform::save_pauses
