// The file services the program uses, as a thin layer over the system calls. Every call returns
// a negative errno value on failure, so a test can make any single call fail with any error.
// error_text() is the one place where a system error becomes one of the program's error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct FileStatus {
  bool exists = false;
  bool is_directory = false;
  bool is_regular = false;
  unsigned mode = 0;  // permission bits
  std::uint64_t size = 0;
  // Which file it is (two names of one file share both), and when its bytes last changed.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
};

// Two names of one file: the same device and inode.
bool same_file(const FileStatus& a, const FileStatus& b);
// The same file with the same bytes as far as the system tells: same file, size and
// modification time.
bool same_version(const FileStatus& a, const FileStatus& b);

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // open(2) flags and mode; returns a descriptor, or -errno.
  virtual int open(const std::string& path, int flags, unsigned mode = 0) = 0;
  // Bytes read or written, or -errno.
  virtual long read(int fd, void* buffer, std::size_t size) = 0;
  virtual long write(int fd, const void* buffer, std::size_t size) = 0;
  // The new offset, or -errno (whence as lseek(2)).
  virtual long long seek(int fd, long long offset, int whence) = 0;
  // The offset of the first byte at or after offset that may hold something else than NUL: the
  // bytes skipped lie in holes of a sparse file (and the file's size when only holes follow).
  // File services that know no holes answer the offset itself.
  virtual long long next_data(int fd, long long offset);
  // 0, or -errno.
  virtual int sync(int fd) = 0;
  // Sets the permission bits of an open file (fchmod(2)), which open() cannot promise under a
  // umask. File services that have no permission bits may keep this refusal.
  virtual int change_mode(int fd, unsigned mode);
  virtual int close(int fd) = 0;
  virtual int remove(const std::string& path) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int link(const std::string& existing, const std::string& new_path) = 0;
  // Makes the directory with the permission bits (mkdir(2)): 0, or -errno (-EEXIST when the
  // name is taken). File services without directories of their own keep the refusal -ENOSYS.
  virtual int make_directory(const std::string& path, unsigned mode);
  // Flushes a directory's entries to disk (after a rename in it).
  virtual int sync_directory(const std::string& path) = 0;
  // Status of the path itself (a symbolic link is followed); exists is false when it is missing.
  virtual int status(const std::string& path, FileStatus& status) = 0;
  // Where the path leads when it is a symbolic link: the absolute path of the file at the end
  // of every link on the way, also when no file is there (a link that leads nowhere). Empty
  // when the path is no link, or a loop of links; file services without links keep this answer.
  virtual std::string link_target(const std::string& path);
  // Takes an exclusive lock on the file or directory for as long as the process lives, without
  // waiting: 0, or -errno (cause kHeld when another process holds it, and holder is then that
  // process's id when the system tells it, else 0). File services without locks keep the
  // refusal -ENOSYS.
  virtual int lock(const std::string& path, int& holder);
};

// What a failure of the file services comes to, for the choices the program makes on it.
enum class Cause {
  kNone,     // no failure
  kRefused,  // permission, a read-only file system, a running program's file: writing refused
  kFull,     // no space left, a quota, the file size limit
  kMissing,  // no such file or directory
  kNoLinks,  // the file system keeps no second name for a file (or no more of them)
  kHeld,     // a lock that another process holds
  kOther,
};
// The cause of a result of the file services (0 or more is no failure).
Cause cause_of(long long result);
// The program's text for a cause met without a system error ("DISK FULL" for a write that
// takes nothing, "ACCESS DENIED" for a write to a file opened for reading only, ...).
std::string cause_text(Cause cause);

// The file services of the operating system.
FileSystem& system_files();

// The program's upper-case English text for a system error: ENOENT "FILE NOT FOUND", a missing
// directory "PATH NOT FOUND", permission "ACCESS DENIED", no handles "TOO MANY OPEN FILES", ...
std::string error_text(int error_number);
// The text for an operation on the path that failed with the error: as above, except that a
// missing file whose directory is missing too is "PATH NOT FOUND".
std::string error_text(int error_number, FileSystem& files, const std::string& path);

}  // namespace platform
