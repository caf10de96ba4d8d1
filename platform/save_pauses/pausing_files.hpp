// Test-only file services that stop before every call that changes a file, so that an
// end-to-end test can kill the program between any two steps of loading or saving. Linked only
// into the program built with AGENDOR9_SAVE_PAUSES, never into the normal one.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.hpp"
#include "platform/forwarding_files.hpp"

namespace platform::save_pauses {

// Before each open that creates or truncates, write, change of mode, flush, close, link,
// rename, remove and directory flush, writes the marker file (its text: the step's number from
// 1, the call and its path, one line) and waits until the test removes it; the test may kill the
// program instead. Reads, seeks, status and plain opens pass straight through.
class PausingFiles final : public ForwardingFiles {
 public:
  PausingFiles(FileSystem& files, std::string marker)
      : ForwardingFiles(files), marker_(std::move(marker)) {}

 private:
  int before(const FileRequest& request) override;
  void pause(std::string_view call, std::string_view subject);

  std::string marker_;
  int step_ = 0;
};

}  // namespace platform::save_pauses
