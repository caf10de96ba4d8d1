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

int FailingFiles::close(int fd) {
  int error = 0;
  try {
    error = arrive(FileCall::kClose);
  } catch (const Killed&) {
    next().close(fd);
    throw;
  }
  int result = next().close(fd);
  return error != 0 ? error : result;
}

}  // namespace platform::headless
