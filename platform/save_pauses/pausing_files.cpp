// The pauses: a marker file written with plain system calls (not through the files it wraps,
// so that writing it is no step of its own), then a poll every 10 ms until the marker is gone.
#include "platform/save_pauses/pausing_files.hpp"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace platform::save_pauses {

void PausingFiles::pause(std::string_view call, std::string_view subject) {
  char line[512];
  int length =
      std::snprintf(line, sizeof line, "%d %.*s %.*s\n", ++step_, static_cast<int>(call.size()),
                    call.data(), static_cast<int>(subject.size()), subject.data());
  const std::string written = marker_ + ".part";
  int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  bool whole = ::write(fd, line, static_cast<std::size_t>(length)) == length;
  ::close(fd);
  // Renamed into place, so that the test never reads half a line.
  if (!whole || ::rename(written.c_str(), marker_.c_str()) != 0) return;
  const timespec tick{0, 10'000'000};
  while (::access(marker_.c_str(), F_OK) == 0)
    ::nanosleep(&tick, nullptr);
}

namespace {

// The marker's name of each call that changes a file, in the order of FileCall; reads, seeks
// and status (no name) pass straight through.
constexpr std::array<std::string_view, kFileCallKinds> kChangingCalls = {
    "open",   "",     "write",          "", "sync",        "close",          "remove",
    "rename", "link", "sync_directory", "", "change_mode", "make_directory", ""};

}  // namespace

int PausingFiles::before(const FileRequest& request) {
  const std::string_view name = kChangingCalls[static_cast<std::size_t>(request.call)];
  const bool plain_open =
      request.call == FileCall::kOpen && !(request.open_flags & (O_CREAT | O_TRUNC));
  if (name.empty() || plain_open) return 0;
  // What the call acts on: its descriptor, its path, or both paths of a rename or a link.
  std::string subject = request.fd >= 0 ? std::to_string(request.fd) : std::string(request.path);
  if (!request.other_path.empty()) subject += " " + std::string(request.other_path);
  pause(name, subject);
  return 0;
}

}  // namespace platform::save_pauses
