// File services for tests that make one chosen call fail: they pass every call to the real file
// system except the n-th call of a chosen kind, which fails with a chosen errno; or they stop at
// the n-th call of any kind, as if the program had been killed there.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/file_system.hpp"
#include "platform/forwarding_files.hpp"

namespace platform::headless {

using platform::FileCall;
using platform::kFileCallKinds;

// Thrown in place of the call at which the program is stopped.
struct Killed {
  FileCall call;
};

class FailingFiles final : public ForwardingFiles {
 public:
  explicit FailingFiles(FileSystem& real = system_files()) : ForwardingFiles(real) {}

  // The nth call of the kind from now on (1 is the next one) fails with the errno, without
  // reaching the real file system; the calls after it go through again.
  void fail(FileCall call, int nth, int error_number);
  // Every call of the kind from the nth on fails with the errno.
  void fail_from(FileCall call, int nth, int error_number);
  // The nth call of any kind from now on throws Killed instead. Once killed, every later call
  // throws too, except close, which goes through as the system closes a dead program's files.
  void kill_at(int nth);
  // Forgets the failures set and starts the counts again.
  void reset();
  // Calls made since the last reset: of one kind, and of all kinds.
  int calls(FileCall call) const { return counts_[index(call)]; }
  int calls() const { return total_; }

  // A failed close still gives the descriptor back, as close(2) does, and so does the end of a
  // killed program.
  int close(int fd) override;
  // Takes no lock (the refusal of file services without locks): a test runs the program many
  // times in one process, often over one directory, and a lock lasts as long as the process.
  int lock(const std::string&, int&) override { return -ENOSYS; }

 private:
  struct Failure {
    int nth = 0;  // 0: none
    bool onwards = false;
    int error_number = 0;
  };
  static std::size_t index(FileCall call) { return static_cast<std::size_t>(call); }
  // Counts the call; returns the negative errno it must fail with, or 0 to let it through.
  int arrive(FileCall call);
  int before(const FileRequest& request) override { return arrive(request.call); }

  std::array<Failure, kFileCallKinds> failures_{};
  std::array<int, kFileCallKinds> counts_{};
  int total_ = 0;
  int kill_at_ = 0;
  bool killed_ = false;
};

}  // namespace platform::headless
