// The floor of the program's save: the bytes of the saved file already in memory, written by
// the same steps as the program's safe save (the new file created exclusively and given the
// data file's permission bits, written in 256 KiB blocks, flushed and closed; the data file
// linked aside, the new file renamed over it, the old name renamed to the backup, the
// directory flushed), then the end of the process. Once the bytes are read it says "ready" and
// waits for one byte on its standard input, so that the report times it from that byte to its
// end, as it times the program from Ctrl-Enter to its end.
//
// Usage: save_floor DIRECTORY (holding AGENDO.FIL, whose bytes are written back)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "whole_file.hpp"

namespace {

constexpr std::size_t kWriteBlock = 256 * 1024;

bool save(const std::string& directory, std::string_view bytes) {
  std::string data = directory + "/AGENDO.FIL";
  std::string fresh = data + ".tmp-new";
  std::string kept = data + ".tmp-old";
  std::string backup = directory + "/AGENDO.BAK";
  struct stat status {};
  if (::stat(data.c_str(), &status) != 0) return false;
  int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
  if (fd < 0 || ::fchmod(fd, status.st_mode & 07777) != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += kWriteBlock) {
    std::size_t length = std::min(kWriteBlock, bytes.size() - at);
    if (::write(fd, bytes.data() + at, length) != static_cast<ssize_t>(length)) return false;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
  if (::link(data.c_str(), kept.c_str()) != 0) return false;
  if (::rename(fresh.c_str(), data.c_str()) != 0) return false;
  if (::rename(kept.c_str(), backup.c_str()) != 0) return false;
  int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool flushed = directory_fd >= 0 && ::fsync(directory_fd) == 0;
  if (directory_fd >= 0) ::close(directory_fd);
  return flushed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: save_floor DIRECTORY\n", stderr);
    return 2;
  }
  std::string directory = argv[1];
  const WholeFile data((directory + "/AGENDO.FIL").c_str());
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  char go = 0;
  if (::read(STDIN_FILENO, &go, 1) != 1) return 2;
  if (!save(directory, data.view())) {
    std::perror("save_floor");
    return 1;
  }
  return 0;
}
