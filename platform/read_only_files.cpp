// Reading passes through; everything else is refused before it reaches the real files.
#include "platform/read_only_files.hpp"

#include <fcntl.h>

#include <cerrno>

namespace platform {

int ReadOnlyFiles::open(const std::string& path, int flags, unsigned mode) {
  constexpr int kChanging = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
  if ((flags & kChanging) != 0) return -EROFS;
  return real_.open(path, flags, mode);
}

long ReadOnlyFiles::read(int fd, void* buffer, std::size_t size) {
  return real_.read(fd, buffer, size);
}

long ReadOnlyFiles::write(int, const void*, std::size_t) {
  return -EROFS;
}

long long ReadOnlyFiles::seek(int fd, long long offset, int whence) {
  return real_.seek(fd, offset, whence);
}

int ReadOnlyFiles::sync(int) {
  return -EROFS;
}

int ReadOnlyFiles::change_mode(int, unsigned) {
  return -EROFS;
}

int ReadOnlyFiles::close(int fd) {
  return real_.close(fd);
}

int ReadOnlyFiles::remove(const std::string&) {
  return -EROFS;
}

int ReadOnlyFiles::rename(const std::string&, const std::string&) {
  return -EROFS;
}

int ReadOnlyFiles::link(const std::string&, const std::string&) {
  return -EROFS;
}

int ReadOnlyFiles::sync_directory(const std::string&) {
  return -EROFS;
}

int ReadOnlyFiles::status(const std::string& path, FileStatus& status) {
  return real_.status(path, status);
}

std::string ReadOnlyFiles::link_target(const std::string& path) {
  return real_.link_target(path);
}

}  // namespace platform
