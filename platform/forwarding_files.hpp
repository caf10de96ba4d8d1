// A file service that passes every call on to another one, for the file services of the tests
// that change only a few calls: each call is first announced to before(), which may let it
// through or fail it with an errno.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace platform {

// The kinds of call that a forwarding file service announces.
enum class FileCall : std::size_t {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kSync,
  kClose,
  kRemove,
  kRename,
  kLink,
  kSyncDirectory,
  kStatus,
  kChangeMode,
  kMakeDirectory,
  kListDirectory,
};
inline constexpr std::size_t kFileCallKinds = 14;

// One call as it is announced: its kind and what it acts on.
struct FileRequest {
  FileCall call = FileCall::kOpen;
  // open, remove, status, sync_directory, make_directory, list_directory; rename's and link's
  // first
  std::string_view path{};
  std::string_view other_path{};  // rename's new name, link's new path
  int fd = -1;                    // read, write, seek, sync, change_mode, close
  int open_flags = 0;
};

class ForwardingFiles : public FileSystem {
 public:
  explicit ForwardingFiles(FileSystem& next) : next_(next) {}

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
  int make_directory(const std::string& path, unsigned mode) override;
  int sync_directory(const std::string& path) override;
  int status(const std::string& path, FileStatus& status) override;
  int list_directory(const std::string& path, std::vector<std::string>& names) override;
  // Passed on unannounced: they change nothing.
  long long next_data(int fd, long long offset) override { return next_.next_data(fd, offset); }
  std::string link_target(const std::string& path) override { return next_.link_target(path); }
  std::string real_path(const std::string& path) override { return next_.real_path(path); }
  int lock(const std::string& path, int& holder) override { return next_.lock(path, holder); }

 protected:
  // Called before each call of a FileCall kind is passed on: 0 passes it on, a negative errno
  // fails it with that error without passing it on. It may also throw instead.
  virtual int before(const FileRequest&) { return 0; }
  FileSystem& next() { return next_; }

 private:
  FileSystem& next_;
};

}  // namespace platform
