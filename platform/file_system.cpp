// The operating system's file services, and the one table of system errors as program texts.
#include "platform/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

int FileSystem::change_mode(int, unsigned) {
  return -ENOSYS;
}

int FileSystem::make_directory(const std::string&, unsigned) {
  return -ENOSYS;
}

std::string FileSystem::link_target(const std::string&) {
  return {};
}

int FileSystem::list_directory(const std::string&, std::vector<std::string>& names) {
  names.clear();
  return -ENOSYS;
}

std::string FileSystem::real_path(const std::string& path) {
  return path;
}

long long FileSystem::next_data(int, long long offset) {
  return offset;
}

int FileSystem::lock(const std::string&, int& holder) {
  holder = 0;
  return -ENOSYS;
}

Cause cause_of(long long result) {
  if (result >= 0) return Cause::kNone;
  switch (-result) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return Cause::kRefused;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Cause::kFull;
    case ENOENT:
      return Cause::kMissing;
    case EMLINK:
    case ENOTSUP:
    case ENOSYS:
      return Cause::kNoLinks;
    case EWOULDBLOCK:
      return Cause::kHeld;
    default:
      return Cause::kOther;
  }
}

bool same_file(const FileStatus& a, const FileStatus& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

bool same_version(const FileStatus& a, const FileStatus& b) {
  return same_file(a, b) && a.size == b.size && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns;
}

std::string cause_text(Cause cause) {
  switch (cause) {
    case Cause::kNone:
      return "";
    case Cause::kRefused:
      return error_text(EACCES);
    case Cause::kFull:
      return error_text(ENOSPC);
    case Cause::kMissing:
      return error_text(ENOENT);
    case Cause::kNoLinks:
      return error_text(ENOTSUP);
    case Cause::kHeld:
      return error_text(EBUSY);
    case Cause::kOther:
      break;
  }
  return error_text(EIO);
}

namespace {

// Symbolic links followed in a row before the path counts as a loop (the system's own limit).
constexpr int kMaxLinks = 40;

int failure() {
  return -errno;
}

// The path with every link resolved; empty when the file is missing, or when that path is
// longer than the system takes in a call (a directory deeper than PATH_MAX).
std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string found(real);
  std::free(real);
  return found.size() < PATH_MAX ? found : std::string();
}

// The absolute path of a file that may be missing: its directory resolved; empty when that
// cannot be.
std::string resolved_missing(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string directory = resolved(slash == std::string::npos ? "."
                                         : slash == 0               ? "/"
                                                                    : path.substr(0, slash));
  if (directory.empty()) return {};
  return (directory == "/" ? "" : directory) + "/" + name;
}

// Where a path leads: its absolute path with every link resolved, when the system can tell it;
// else the path as it is (into a directory that is missing, or deeper than any absolute path
// the system takes, where only a path from the working directory reaches).
std::string reached(const std::string& path) {
  if (std::string real = resolved(path); !real.empty()) return real;
  if (std::string missing = resolved_missing(path); !missing.empty()) return missing;
  return path;
}

// The process that holds a whole-file lock on the file, as the kernel lists it in /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234 0 EOF"); 0 when it does not say.
int flock_holder(const struct stat& file) {
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return 0;
  int holder = 0;
  char kind[16], mode[16], access[16];
  int pid;
  unsigned major_number, minor_number;
  unsigned long long inode;
  char line[256];
  while (holder == 0 && std::fgets(line, sizeof line, locks))
    if (std::sscanf(line, "%*d: %15s %15s %15s %d %x:%x:%llu", kind, mode, access, &pid,
                    &major_number, &minor_number, &inode) == 7 &&
        std::strcmp(kind, "FLOCK") == 0 && inode == static_cast<unsigned long long>(file.st_ino) &&
        major_number == major(file.st_dev) && minor_number == minor(file.st_dev))
      holder = pid;
  std::fclose(locks);
  return holder;
}

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 +
         static_cast<std::int64_t>(time.tv_nsec);
}

class SystemFiles final : public FileSystem {
 public:
  int open(const std::string& path, int flags, unsigned mode) override {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    return fd < 0 ? failure() : fd;
  }
  long read(int fd, void* buffer, std::size_t size) override {
    ssize_t n;
    do
      n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n < 0 ? failure() : static_cast<long>(n);
  }
  long write(int fd, const void* buffer, std::size_t size) override {
    ssize_t n;
    do
      n = ::write(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n < 0 ? failure() : static_cast<long>(n);
  }
  long long seek(int fd, long long offset, int whence) override {
    off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
    return at < 0 ? failure() : static_cast<long long>(at);
  }
  long long next_data(int fd, long long offset) override {
    off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0 && errno == ENXIO) data = ::lseek(fd, 0, SEEK_END);  // holes up to the end
    return data > offset ? static_cast<long long>(data) : offset;
  }
  int sync(int fd) override { return ::fsync(fd) < 0 ? failure() : 0; }
  int change_mode(int fd, unsigned mode) override {
    return ::fchmod(fd, static_cast<mode_t>(mode)) < 0 ? failure() : 0;
  }
  int close(int fd) override { return ::close(fd) < 0 ? failure() : 0; }
  int remove(const std::string& path) override {
    return ::unlink(path.c_str()) < 0 ? failure() : 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) < 0 ? failure() : 0;
  }
  int link(const std::string& existing, const std::string& new_path) override {
    return ::link(existing.c_str(), new_path.c_str()) < 0 ? failure() : 0;
  }
  int make_directory(const std::string& path, unsigned mode) override {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) < 0 ? failure() : 0;
  }
  int sync_directory(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure();
    int result = ::fsync(fd) < 0 ? failure() : 0;
    ::close(fd);
    return result;
  }
  int status(const std::string& path, FileStatus& out) override {
    struct stat st {};
    out = FileStatus{};
    if (::stat(path.c_str(), &st) < 0) return errno == ENOENT ? 0 : failure();
    out.exists = true;
    out.is_directory = S_ISDIR(st.st_mode);
    out.is_regular = S_ISREG(st.st_mode);
    out.mode = static_cast<unsigned>(st.st_mode & 07777);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.modified_ns = nanoseconds(st.st_mtim);
    out.changed_ns = nanoseconds(st.st_ctim);
    return 0;
  }
  int list_directory(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    DIR* directory = ::opendir(path.c_str());
    if (!directory) return failure();
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    const int result = errno != 0 ? failure() : 0;
    ::closedir(directory);
    if (result < 0) names.clear();
    return result;
  }
  std::string link_target(const std::string& path) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) < 0 || !S_ISLNK(st.st_mode)) return {};
    // Followed from the path as it is given: a relative link stays a path from the working
    // directory, which reaches the file also where no absolute path can.
    std::string at = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
      if (::lstat(at.c_str(), &st) < 0 || !S_ISLNK(st.st_mode)) return reached(at);
      std::string leads(static_cast<std::size_t>(st.st_size) + 1, '\0');
      const ssize_t length = ::readlink(at.c_str(), leads.data(), leads.size());
      if (length < 0 || static_cast<std::size_t>(length) >= leads.size()) return {};
      leads.resize(static_cast<std::size_t>(length));
      at = leads.front() == '/' ? leads : at.substr(0, at.rfind('/') + 1) + leads;
    }
    return {};
  }
  std::string real_path(const std::string& path) override {
    const std::string target = link_target(path);
    return target.empty() ? reached(path) : target;
  }
  int lock(const std::string& path, int& holder) override {
    // The descriptor stays open (and the lock held) until the process ends; a program that
    // dies releases it with its files.
    holder = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failure();
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    int error = failure();
    struct stat st {};
    if (error == -EWOULDBLOCK && ::fstat(fd, &st) == 0) holder = flock_holder(st);
    ::close(fd);
    return error;
  }
};

}  // namespace

FileSystem& system_files() {
  static SystemFiles files;
  return files;
}

std::string absolute_path(const std::string& path) {
  std::string found = system_files().real_path(path);
  if (!found.empty() && found.front() == '/') return found;
  // Into a directory that is missing: the path as given, from the working directory.
  char* here = ::getcwd(nullptr, 0);
  if (!here) return found;
  std::string full = std::string(here) + "/" + found;
  std::free(here);
  return full;
}

std::string error_text(int error_number, FileSystem& files, const std::string& path) {
  if (error_number < 0) error_number = -error_number;
  if (error_number == ENOENT) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      FileStatus directory;
      int result = files.status(path.substr(0, slash), directory);
      if (result == 0 && !(directory.exists && directory.is_directory))
        return std::string(kPathNotFound);
    }
  }
  return error_text(error_number);
}

}  // namespace platform
