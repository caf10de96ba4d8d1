// The state file through the program's file services, so that a test can fail any step. The new
// record is written beside the old one, flushed, then renamed over it: the lock keeps a second
// run from writing the same new file meanwhile.
#include "notify/state_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace notify {
namespace {

constexpr char kRecordName[] = "notified";
constexpr char kNewRecordSuffix[] = ".new";
constexpr unsigned kUserOnly = 0700;
constexpr unsigned kUserReadWrite = 0600;

std::string failed(const std::string& what, const std::string& path, long long result) {
  return "agendor9: cannot " + what + " " + path + ": " +
         platform::error_text(static_cast<int>(-result)) + "\n";
}

}  // namespace

std::string state_directory(const platform::Environment& environment) {
  const std::string state = environment.get("XDG_STATE_HOME").value_or("");
  if (!state.empty() && state.front() == '/') return state + "/agendor9";
  const std::string home = environment.get("HOME").value_or("");
  if (home.empty() || home.front() != '/') return {};
  return home + "/.local/state/agendor9";
}

StateFile::StateFile(platform::FileSystem& files, std::string directory)
    : files_(files), directory_(std::move(directory)), path_(directory_ + "/" + kRecordName) {}

std::string StateFile::make_directories() {
  // Each directory on the way from the top, made where it is missing.
  for (std::size_t slash = directory_.find('/', 1);; slash = directory_.find('/', slash + 1)) {
    const std::string directory = directory_.substr(0, slash);
    platform::FileStatus status;
    if (const int result = files_.status(directory, status); result != 0)
      return failed("look at", directory, result);
    if (!status.exists) {
      const int made = files_.make_directory(directory, kUserOnly);
      if (made != 0 && made != -EEXIST) return failed("make the directory", directory, made);
    } else if (!status.is_directory) {
      return "agendor9: cannot keep what was notified: " + directory + " is no directory\n";
    }
    if (slash == std::string::npos) return {};
  }
}

StateFile::Opened StateFile::open(std::string& message) {
  message = make_directories();
  if (!message.empty()) return Opened::kTrouble;
  int holder = 0;
  const int locked = files_.lock(directory_, holder);
  if (platform::cause_of(locked) != platform::Cause::kHeld) return Opened::kOpen;
  message = "agendor9: the notifications are given by another agendor9 already";
  if (holder > 0) message += " (process " + std::to_string(holder) + ")";
  message += "\n";
  return Opened::kBusy;
}

std::string StateFile::read(NotifiedRecord& record) {
  record = {};
  platform::FileStatus status;
  if (const int result = files_.status(path_, status); result != 0)
    return failed("read", path_, result);
  if (!status.exists) return {};
  // Opening a pipe would wait for a writer.
  if (!status.is_regular) return "agendor9: cannot read " + path_ + ": NOT A REGULAR FILE\n";
  const int fd = files_.open(path_, O_RDONLY);
  if (fd < 0) return failed("read", path_, fd);
  std::string text;
  char buffer[4096];
  long got;
  while ((got = files_.read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  files_.close(fd);
  if (got < 0) return failed("read", path_, got);
  record = NotifiedRecord::from_text(text);
  return {};
}

std::string StateFile::write(const NotifiedRecord& record) {
  const std::string fresh = path_ + kNewRecordSuffix;
  const std::string text = record.text();
  const int fd = files_.open(fresh, O_WRONLY | O_CREAT | O_TRUNC, kUserReadWrite);
  if (fd < 0) return failed("write", fresh, fd);
  long long result = 0;
  for (std::size_t written = 0; written < text.size() && result >= 0;) {
    result = files_.write(fd, text.data() + written, text.size() - written);
    // A write that takes nothing is a full disk.
    if (result == 0) result = -ENOSPC;
    if (result > 0) written += static_cast<std::size_t>(result);
  }
  if (result >= 0) result = files_.sync(fd);
  if (const int closed = files_.close(fd); result >= 0) result = closed;
  if (result >= 0) result = files_.rename(fresh, path_);
  if (result < 0) {
    files_.remove(fresh);
    return failed("keep what was notified in", path_, result);
  }
  // The rename reaches the disk with the directory; the new record is in place either way.
  files_.sync_directory(directory_);
  return {};
}

}  // namespace notify
