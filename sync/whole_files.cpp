// Reading and writing whole files, each step checked: a failure before the rename leaves the
// file as it was; the directory is flushed after it (or once after many), so that the rename
// survives a power cut.
#include "sync/whole_files.hpp"

#include <fcntl.h>

#include "platform/error_texts.hpp"
#include "store/data_file.hpp"

namespace vdir_sync {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

std::string text_of(long long result) {
  return platform::error_text(static_cast<int>(result));
}

// Reads the open file to its end, or past the limit.
std::string read_open(platform::FileSystem& files, int fd, std::size_t limit, std::string& bytes) {
  char block[kReadBlock];
  for (;;) {
    const long got = files.read(fd, block, sizeof block);
    if (got < 0) return text_of(got);
    if (got == 0) return {};
    if (bytes.size() + static_cast<std::size_t>(got) > limit)
      return std::string(platform::kFileTooLarge);
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

// Fills the new file, flushes it to disk and closes it.
std::string fill(platform::FileSystem& files, int fd, std::string_view bytes) {
  std::string failure = store::write_fully(files, fd, bytes);
  if (failure.empty()) {
    const int synced = files.sync(fd);
    if (synced < 0) failure = text_of(synced);
  }
  const int closed = files.close(fd);
  if (failure.empty() && closed < 0) failure = text_of(closed);
  return failure;
}

}  // namespace

std::string path_in(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string read_whole_file(platform::FileSystem& files, const std::string& path, std::size_t limit,
                            std::string& bytes) {
  bytes.clear();
  platform::FileStatus status;
  if (const int looked = files.status(path, status); looked < 0) return text_of(looked);
  if (!status.exists) return platform::error_text(ENOENT);
  if (!status.is_regular) return std::string(store::not_regular_text(status));
  if (status.size > limit) return std::string(platform::kFileTooLarge);
  // Without waiting: a pipe put in the file's place since the look would block the read.
  const int fd = files.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return text_of(fd);
  std::string failure = read_open(files, fd, limit, bytes);
  files.close(fd);
  if (!failure.empty()) bytes.clear();
  return failure;
}

std::string write_whole_file(platform::FileSystem& files, const std::string& directory,
                             const std::string& name, const std::string& temporary_name,
                             std::string_view bytes, DirectoryFlush flush) {
  const std::string temporary = path_in(directory, temporary_name);
  // A temporary file left by a write that was stopped is ours, and goes first.
  files.remove(temporary);
  const int fd = files.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
  if (fd < 0) return platform::error_text(fd, files, temporary);
  if (std::string failure = fill(files, fd, bytes); !failure.empty()) {
    files.remove(temporary);
    return failure;
  }
  if (const int renamed = files.rename(temporary, path_in(directory, name)); renamed < 0) {
    files.remove(temporary);
    return text_of(renamed);
  }
  return flush == DirectoryFlush::kNow ? flush_directory(files, directory) : std::string();
}

std::string flush_directory(platform::FileSystem& files, const std::string& directory) {
  const int flushed = files.sync_directory(directory);
  return flushed < 0 ? text_of(flushed) : std::string();
}

}  // namespace vdir_sync
