// The file services the program uses, as a thin layer over the system calls. Every call returns
// a negative errno value on failure, so a test can make any single call fail with any error;
// platform/error_texts.hpp turns such a value into one of the program's error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error_texts.hpp"

namespace platform {

struct FileStatus {
  bool exists = false;
  bool is_directory = false;
  bool is_regular = false;
  unsigned mode = 0;  // permission bits
  std::uint64_t size = 0;
  // Which file it is (two names of one file share both), when its bytes last changed, and when
  // anything of it last changed (which no program can set back, as it can the first).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
};

// Two names of one file: the same device and inode.
bool same_file(const FileStatus& a, const FileStatus& b);
// The same file with the same bytes as far as the system tells: same file, size, modification
// time and change time (a rewrite whose modification time was put back, as `touch -r` does,
// still has a new change time).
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
  // The names of the directory's entries but "." and "..", in the system's order: 0, or -errno
  // (names is then empty). File services without directories keep the refusal -ENOSYS.
  virtual int list_directory(const std::string& path, std::vector<std::string>& names);
  // Where the path leads when it is a symbolic link: the absolute path of the file at the end
  // of every link on the way, also when no file is there (a link that leads nowhere); where no
  // absolute path can be told (a missing directory, or one deeper than the system's longest
  // path), the path the links give, from the working directory when they are relative. Empty
  // when the path is no link, or a loop of links; file services without links keep this answer.
  virtual std::string link_target(const std::string& path);
  // The absolute path of the file, every symbolic link on the way followed (for a missing file,
  // its directory's), as far as the system can tell it; file services that cannot tell answer
  // the path as it is given.
  virtual std::string real_path(const std::string& path);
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

// The absolute path of the file or directory, every link on the way resolved; for one that does
// not exist (or cannot be resolved), the path made absolute from the current directory.
std::string absolute_path(const std::string& path);

// The text for an operation on the path that failed with the error: as error_text(), except that
// a missing file whose directory is missing too is "PATH NOT FOUND".
std::string error_text(int error_number, FileSystem& files, const std::string& path);

}  // namespace platform
