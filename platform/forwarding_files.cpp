// Each call announced, then passed on unless before() failed it.
#include "platform/forwarding_files.hpp"

namespace platform {

// The result of before() is returned unchanged when it is nonzero, so next_ never sees a call that
// was failed. The announcement carries the flags but not the mode, so an override cannot choose by
// permission bits.
int ForwardingFiles::open(const std::string& path, int flags, unsigned mode) {
  if (int error = before({.call = FileCall::kOpen, .path = path, .open_flags = flags}))
    return error;
  return next_.open(path, flags, mode);
}

// Only the descriptor is announced, so an override that wants to pick out one file must remember
// which path its open() returned the descriptor for. A failed read leaves the buffer untouched.
long ForwardingFiles::read(int fd, void* buffer, std::size_t size) {
  if (int error = before({.call = FileCall::kRead, .fd = fd})) return error;
  return next_.read(fd, buffer, size);
}

long ForwardingFiles::write(int fd, const void* buffer, std::size_t size) {
  if (int error = before({.call = FileCall::kWrite, .fd = fd})) return error;
  return next_.write(fd, buffer, size);
}

long long ForwardingFiles::seek(int fd, long long offset, int whence) {
  if (int error = before({.call = FileCall::kSeek, .fd = fd})) return error;
  return next_.seek(fd, offset, whence);
}

int ForwardingFiles::sync(int fd) {
  if (int error = before({.call = FileCall::kSync, .fd = fd})) return error;
  return next_.sync(fd);
}

int ForwardingFiles::change_mode(int fd, unsigned mode) {
  if (int error = before({.call = FileCall::kChangeMode, .fd = fd})) return error;
  return next_.change_mode(fd, mode);
}

// A close failed by before() leaves the descriptor open in next_; a derived class that must
// release it anyway has to override close(), as FailingFiles does.
int ForwardingFiles::close(int fd) {
  if (int error = before({.call = FileCall::kClose, .fd = fd})) return error;
  return next_.close(fd);
}

int ForwardingFiles::remove(const std::string& path) {
  if (int error = before({.call = FileCall::kRemove, .path = path})) return error;
  return next_.remove(path);
}

// Both names are announced as views of the caller's strings, so an override that keeps them beyond
// the call must copy them.
int ForwardingFiles::rename(const std::string& from, const std::string& to) {
  if (int error = before({.call = FileCall::kRename, .path = from, .other_path = to})) return error;
  return next_.rename(from, to);
}

int ForwardingFiles::link(const std::string& existing, const std::string& new_path) {
  if (int error = before({.call = FileCall::kLink, .path = existing, .other_path = new_path}))
    return error;
  return next_.link(existing, new_path);
}

int ForwardingFiles::make_directory(const std::string& path, unsigned mode) {
  if (int error = before({.call = FileCall::kMakeDirectory, .path = path})) return error;
  return next_.make_directory(path, mode);
}

int ForwardingFiles::sync_directory(const std::string& path) {
  if (int error = before({.call = FileCall::kSyncDirectory, .path = path})) return error;
  return next_.sync_directory(path);
}

// On a failure from before(), status keeps whatever the caller had in it, so the result must be
// checked before its fields are read.
int ForwardingFiles::status(const std::string& path, FileStatus& status) {
  if (int error = before({.call = FileCall::kStatus, .path = path})) return error;
  return next_.status(path, status);
}

int ForwardingFiles::list_directory(const std::string& path, std::vector<std::string>& names) {
  if (int error = before({.call = FileCall::kListDirectory, .path = path})) {
    // The interface promises an empty list on failure, and next_ is not reached to empty it;
    // without this the caller's earlier entries would remain.
    names.clear();
    return error;
  }
  return next_.list_directory(path, names);
}

}  // namespace platform
