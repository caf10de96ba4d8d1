// Standard output and error, the environment, the working directory, the UTC clock and whole
// input files over the system calls.
#include "platform/shell_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/error_texts.hpp"

namespace platform {

// Turns system calls into strings and small structs; for writing output, reading input and
// changing directory an empty string means success and other text is the system's reason. Writes
// and reads go in loops, since the kernel may move fewer bytes than asked and a signal may
// interrupt it with EINTR. The signal setting, the working directory and descriptor 2 belong to
// the whole process, so a change to them reaches all its threads.
std::string write_standard_output(std::string_view bytes) {
  // With the signal's default a closed pipe would end the program with no word and no status
  // of its own; ignored, the write fails with EPIPE and the program says so.
  std::signal(SIGPIPE, SIG_IGN);
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error_text(errno);
    // A write that takes nothing sets no errno and could repeat without end, so it is told as a
    // full device.
    if (n == 0) return system_error_text(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

void write_standard_error(std::string_view message) {
  while (!message.empty()) {
    ssize_t n = ::write(STDERR_FILENO, message.data(), message.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    message.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

Environment& system_environment() {
  class SystemEnvironment final : public Environment {
   public:
    std::optional<std::string> get(std::string_view name) const override {
      // getenv needs a terminating null, which a string_view does not promise; hence the temporary
      // string.
      const char* value = std::getenv(std::string(name).c_str());
      if (value == nullptr) return std::nullopt;
      return std::string(value);
    }
  };
  static SystemEnvironment environment;
  return environment;
}

std::string change_directory(const std::string& path) {
  return ::chdir(path.c_str()) == 0 ? std::string() : system_error_text(errno);
}

UtcTime utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  // Flushed before descriptor 2 is put back, or text buffered meanwhile would come out on the
  // restored standard error.
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

namespace {

std::string read_all(int fd, std::string& bytes, std::size_t largest) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) return system_error_text(EISDIR);
  bytes.clear();
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error_text(errno);
    if (n == 0) return {};
    // Checked before the append, so bytes never grows past largest; a file of exactly that size
    // passes. With largest 100000, blocks of 65536 and 40000 make 105536: refused, with the first
    // 65536 left in bytes.
    if (bytes.size() + static_cast<std::size_t>(n) > largest) return system_error_text(EFBIG);
    bytes.append(block, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string read_whole_input(const std::string& path, std::string& bytes, std::size_t largest) {
  if (path == "-") return read_all(STDIN_FILENO, bytes, largest);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_error_text(errno);
  std::string failure = read_all(fd, bytes, largest);
  ::close(fd);
  return failure;
}

}  // namespace platform
