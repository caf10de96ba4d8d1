// A whole file read into memory by plain system calls, as every floor program reads its own:
// into memory that is not zero-filled first (empty when the file cannot be read).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string_view>

class WholeFile {
 public:
  explicit WholeFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0) return;
    if (::fstat(fd, &status) == 0) {
      bytes_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(status.st_size));
      const auto wanted = static_cast<std::size_t>(status.st_size);
      while (size_ < wanted) {
        const ssize_t n = ::read(fd, bytes_.get() + size_, wanted - size_);
        if (n <= 0) break;
        size_ += static_cast<std::size_t>(n);
      }
    }
    ::close(fd);
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};
