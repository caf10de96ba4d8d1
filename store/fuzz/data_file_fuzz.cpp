// libFuzzer target for the notes file's line reader: any byte string, served as the file in
// reads of changing sizes, is read line by line until the end. Every line must match a plain
// byte-by-byte reading of the same bytes, be readable again at its position, and the reading
// must end.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "store/data_file.hpp"

namespace {

// One file held in memory, handed out in reads of 1 to 97 bytes in turn, so that lines cross
// the reader's buffer at every place.
class MemoryFile final : public platform::FileSystem {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  // Read-only, so that the reader's fall-back open is taken as well.
  int open(const std::string&, int flags, unsigned) override {
    return (flags & O_ACCMODE) == O_RDONLY ? 3 : -EACCES;
  }
  long read(int, void* buffer, std::size_t size) override {
    next_chunk_ = next_chunk_ % 97 + 1;
    std::size_t left = offset_ < bytes_.size() ? bytes_.size() - offset_ : 0;
    std::size_t n = std::min({size, left, next_chunk_});
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return static_cast<long>(n);
  }
  long write(int, const void*, std::size_t) override { return -EBADF; }
  long long seek(int, long long offset, int whence) override {
    if (whence == SEEK_SET) offset_ = static_cast<std::size_t>(offset);
    if (whence == SEEK_END) offset_ = bytes_.size() + static_cast<std::size_t>(offset);
    return static_cast<long long>(offset_);
  }
  int sync(int) override { return 0; }
  int close(int) override { return 0; }
  int remove(const std::string&) override { return -EACCES; }
  int rename(const std::string&, const std::string&) override { return -EACCES; }
  int link(const std::string&, const std::string&) override { return -EACCES; }
  int sync_directory(const std::string&) override { return 0; }
  int status(const std::string&, platform::FileStatus& status) override {
    status = {true, false, true, 0644, bytes_.size()};
    return 0;
  }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
  std::size_t next_chunk_ = 0;
};

// The line at offset start read one byte at a time, as the reading rules say; the bytes it
// used; -1 when no line starts there.
long plain_line(std::string_view bytes, std::size_t start, std::string& record) {
  std::string line(store::kLineBufferSize, ' ');
  std::size_t column = 0, length = 0, at = start;
  if (at >= bytes.size() || bytes[at] == '\x1A') return -1;
  while (at < bytes.size() && bytes[at] != '\x1A') {
    char byte = bytes[at++];
    if (byte == '\n') break;
    if (byte == '\r') {
      length = std::max(length, column);
      column = 0;
    } else if (column < store::kLineBufferSize) {
      line[column++] = byte;
    }
  }
  length = std::max(length, column);
  record.clear();
  for (std::size_t i = 0; i < length && record.size() < store::kRecordWidth; ++i) {
    if (line[i] != '\t') {
      record += line[i];
      continue;
    }
    do
      record += ' ';
    while (record.size() % 8 != 0 && record.size() < store::kRecordWidth);
  }
  record.resize(store::kRecordWidth, ' ');
  return static_cast<long>(at - start);
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemoryFile files(bytes);
  char name[10] = {'A', 'G', 'E', 'N', 'D', 'O', '.', 'F', 'I', 'L'};
  char buffer[store::kRecordWidth];
  std::memset(buffer, ' ', sizeof buffer);
  store::DataFile file(files, ".", name, buffer);

  check(file.open() == store::kFileOpenedReadOnly);
  file.position();
  std::string expected;
  std::size_t offset = 0;
  std::size_t lines = 0;
  while (!file.end_of_file()) {
    check(++lines <= size);
    long used = plain_line(bytes, offset, expected);
    check(used > 0);
    check(file.read_next().empty());
    std::string_view record(buffer, sizeof buffer);
    check(record == expected);
    check(record.find_first_of("\x09\x0A\x0D\x1A") == std::string_view::npos);
    std::int64_t at = file.current_line_position();
    check(at == static_cast<std::int64_t>(offset) + 1);
    // Read again at its position, as the daily alert does after the greeting program.
    check(file.position(at).empty());
    check(file.read_next().empty() && record == expected && file.current_line_position() == at);
    offset += static_cast<std::size_t>(used);
  }
  check(plain_line(bytes, offset, expected) < 0);
  std::memset(buffer, 'K', sizeof buffer);
  check(file.read_next() == store::kEndOfFile);
  check(std::string_view(buffer, sizeof buffer) == std::string(sizeof buffer, 'K'));
  return 0;
}
