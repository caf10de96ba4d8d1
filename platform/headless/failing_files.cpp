// File services that fail one chosen call, or stop as a killed program would, for the tests of
// everything that must survive a full disk, a refused rename or a crash in the middle of a save.
#include "platform/headless/failing_files.hpp"

namespace platform::headless {

void FailingFiles::fail(FileCall call, int nth, int error_number) {
  failures_[index(call)] = {calls(call) + nth, false, error_number};
}

void FailingFiles::fail_from(FileCall call, int nth, int error_number) {
  failures_[index(call)] = {calls(call) + nth, true, error_number};
}

void FailingFiles::kill_at(int nth) {
  kill_at_ = total_ + nth;
}

void FailingFiles::reset() {
  failures_ = {};
  counts_ = {};
  total_ = 0;
  kill_at_ = 0;
  killed_ = false;
}

int FailingFiles::arrive(FileCall call) {
  if (killed_ && call != FileCall::kClose) throw Killed{call};
  if (killed_) return 0;
  ++total_;
  int count = ++counts_[index(call)];
  if (kill_at_ != 0 && total_ == kill_at_) {
    killed_ = true;
    throw Killed{call};
  }
  const Failure& failure = failures_[index(call)];
  bool fails =
      failure.nth != 0 && (count == failure.nth || (failure.onwards && count > failure.nth));
  return fails ? -failure.error_number : 0;
}

int FailingFiles::open(const std::string& path, int flags, unsigned mode) {
  if (int error = arrive(FileCall::kOpen)) return error;
  return real_.open(path, flags, mode);
}

long FailingFiles::read(int fd, void* buffer, std::size_t size) {
  if (int error = arrive(FileCall::kRead)) return error;
  return real_.read(fd, buffer, size);
}

long FailingFiles::write(int fd, const void* buffer, std::size_t size) {
  if (int error = arrive(FileCall::kWrite)) return error;
  return real_.write(fd, buffer, size);
}

long long FailingFiles::seek(int fd, long long offset, int whence) {
  if (int error = arrive(FileCall::kSeek)) return error;
  return real_.seek(fd, offset, whence);
}

int FailingFiles::sync(int fd) {
  if (int error = arrive(FileCall::kSync)) return error;
  return real_.sync(fd);
}

int FailingFiles::change_mode(int fd, unsigned mode) {
  if (int error = arrive(FileCall::kChangeMode)) return error;
  return real_.change_mode(fd, mode);
}

int FailingFiles::close(int fd) {
  // A failed close still gives the descriptor back, as close(2) does, and so does the end of a
  // killed program.
  int error = 0;
  try {
    error = arrive(FileCall::kClose);
  } catch (const Killed&) {
    real_.close(fd);
    throw;
  }
  int result = real_.close(fd);
  return error != 0 ? error : result;
}

int FailingFiles::remove(const std::string& path) {
  if (int error = arrive(FileCall::kRemove)) return error;
  return real_.remove(path);
}

int FailingFiles::rename(const std::string& from, const std::string& to) {
  if (int error = arrive(FileCall::kRename)) return error;
  return real_.rename(from, to);
}

int FailingFiles::link(const std::string& existing, const std::string& new_path) {
  if (int error = arrive(FileCall::kLink)) return error;
  return real_.link(existing, new_path);
}

int FailingFiles::sync_directory(const std::string& path) {
  if (int error = arrive(FileCall::kSyncDirectory)) return error;
  return real_.sync_directory(path);
}

int FailingFiles::status(const std::string& path, FileStatus& status) {
  if (int error = arrive(FileCall::kStatus)) return error;
  return real_.status(path, status);
}

}  // namespace platform::headless
