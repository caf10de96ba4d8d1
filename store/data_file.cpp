// The notes file: lines read into the record buffer as DOS editors and the earlier program wrote
// them (CR returns to the line start, TABs expand to 8-column stops, Ctrl-Z ends the file), and
// records written back as lines without their trailing blanks. Reads go through a large buffer.
#include "store/data_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace store {
namespace {

using controls::kCarriageReturn;
using controls::kCtrlZ;
using controls::kLineFeed;
using controls::kTab;

constexpr std::size_t kTabStop = 8;

// The open of a file for writing was refused, so that reading only may still work.
bool refused(int error) {
  return platform::cause_of(error) == platform::Cause::kRefused;
}

std::string_view trimmed(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Copies the line into the record: TAB becomes blanks up to the next column that is a multiple
// of 8 (at least one), copying stops when the record is full, the rest is blank.
// Returns how many of the record's characters the line filled.
std::size_t expand_into_record(const char* line, std::size_t length, values::TextVar record) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < length && out < record.size(); ++i) {
    if (static_cast<unsigned char>(line[i]) == kTab) {
      do
        record[out++] = ' ';
      while (out % kTabStop != 0 && out < record.size());
    } else {
      record[out++] = line[i];
    }
  }
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(out), record.end(), ' ');
  return out;
}

// Where the first CR, LF or Ctrl-Z lies among the bytes; size when there is none.
std::size_t next_break(const unsigned char* bytes, std::size_t size) {
  std::size_t end = size;
  for (unsigned char wanted : {kLineFeed, kCarriageReturn, kCtrlZ})
    if (const void* found = std::memchr(bytes, wanted, end))
      end = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
  return end;
}

}  // namespace

void append_line(std::string& out, std::string_view record, std::size_t n) {
  if (n == 0 || n >= kRecordWidth) n = trimmed(record.substr(0, kRecordWidth)).size();
  std::string_view line = record.substr(0, n);
  assert(line.find_first_of("\x09\x0A\x0D\x1A") == std::string_view::npos &&
         "a record never holds TAB, LF, CR or Ctrl-Z");
  out.append(line);
  out.append("\r\n");
}

std::string write_fully(platform::FileSystem& files, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    long result = files.write(fd, bytes.data(), bytes.size());
    if (result < 0) return platform::error_text(static_cast<int>(result));
    if (result == 0) return platform::cause_text(platform::Cause::kFull);
    bytes.remove_prefix(static_cast<std::size_t>(result));
  }
  return {};
}

DataFile::DataFile(platform::FileSystem& files, std::string directory, values::TextVar name,
                   values::TextVar buffer)
    : files_(files), directory_(std::move(directory)), name_(name), record_(buffer) {
  assert(record_.size() == kRecordWidth && "the file buffer holds one record");
}

DataFile::~DataFile() {
  close();
}

std::string DataFile::path_of(std::string_view name) const {
  std::string path = directory_;
  if (!path.empty() && path.back() != '/') path += '/';
  path += trimmed(name);
  return path;
}

std::string DataFile::path() const {
  return stand_in_.empty() ? path_of(std::string_view(name_.data(), name_.size())) : stand_in_;
}

std::string DataFile::error_of(int result, const std::string& path) const {
  return platform::error_text(result, files_, path);
}

std::string DataFile::open_descriptor(int flags) {
  const std::string where = path();
  // Only a regular file holds notes: a device, a pipe or a socket is never opened (opening one
  // may block or change it, and reading one may never end), nor a directory.
  platform::FileStatus status;
  if (files_.status(where, status) == 0 && status.exists && !status.is_regular)
    return std::string(not_regular_text(status));
  std::string outcome;
  int fd = files_.open(where, flags, 0666);
  bool read_only = (flags & O_ACCMODE) == O_RDONLY;
  if (refused(fd) && flags == O_RDWR) {
    int read_fd = files_.open(where, O_RDONLY);
    if (read_fd >= 0) {
      fd = read_fd;
      read_only = true;
      outcome = kFileOpenedReadOnly;
    }
  }
  if (fd < 0) return error_of(fd, where);
  fd_ = fd;
  read_only_ = read_only;
  positioned_ = false;
  line_offset_ = 0;
  line_bytes_ = 0;
  forget_buffer();
  end_reached_ = byte_at(0) == kNoByte;
  return outcome;
}

std::string DataFile::open() {
  if (is_open()) return std::string(kFileAlreadyOpen);
  return open_descriptor(O_RDWR);
}

std::string DataFile::open_for_reading() {
  if (is_open()) return std::string(kFileAlreadyOpen);
  return open_descriptor(O_RDONLY | O_NONBLOCK);
}

std::string DataFile::create() {
  if (is_open()) return std::string(kFileAlreadyOpen);
  return open_descriptor(O_RDWR | O_CREAT | O_TRUNC);
}

std::string DataFile::position(std::int64_t p) {
  if (!is_open()) {
    std::string opened = open();
    if (!is_open()) return opened;
  }
  line_offset_ = p < 1 ? 0 : p - 1;
  line_bytes_ = 0;
  positioned_ = true;
  // Another program may have changed the file since the last read (the greeting program runs
  // between reads): what was read ahead is dropped, so that the file is read as it now is.
  forget_buffer();
  int byte = byte_at(line_offset_);
  if (byte == kReadFailed) {
    end_reached_ = false;
    return read_error_;
  }
  end_reached_ = byte == kNoByte || byte == kCtrlZ;
  return end_reached_ ? std::string(kEndOfFile) : std::string();
}

std::string DataFile::read_next_by_the_rules() {
  if (!is_open() || !positioned_) return std::string(kRecordNotAvailable);
  const std::int64_t start = line_offset_ + line_bytes_;
  int first = byte_at(start);
  if (first == kReadFailed) return read_error_;
  if (first == kNoByte || first == kCtrlZ) {
    end_reached_ = true;
    return std::string(kEndOfFile);
  }
  std::int64_t consumed = 0;
  if (std::string error = read_any_line(start, consumed); !error.empty()) return error;
  line_offset_ = start;
  line_bytes_ = consumed;
  int next = byte_at(start + consumed);
  end_reached_ = next == kNoByte || next == kCtrlZ;
  return {};
}

std::string DataFile::read_any_line(std::int64_t start, std::int64_t& consumed) {
  // Every place below the line's length has been written at least once, since the write column
  // only ever moves on by one or back to 0; so the buffer needs no blanking first.
  char line[kLineBufferSize];
  std::size_t column = 0;
  std::size_t length = 0;
  consumed = 0;
  bool line_ended = false;
  while (!line_ended) {
    // A full line skips holes of a sparse file whole: they hold only NUL bytes.
    if (column == kLineBufferSize) consumed = files_.next_data(fd_, start + consumed) - start;
    int first = byte_at(start + consumed);
    if (first == kReadFailed) return read_error_;
    if (first == kNoByte || first == kCtrlZ) break;
    // Walk the bytes that the buffer holds from here on.
    const std::size_t from = static_cast<std::size_t>(start + consumed - buffer_offset_);
    const unsigned char* bytes = buffer_.get() + from;
    const std::size_t available = buffer_length_ - from;
    std::size_t used = 0;
    while (used < available) {
      if (column == kLineBufferSize) {
        // The line is full: only a CR, the line's end or a Ctrl-Z matters until one comes, so
        // the rest of the block is searched for them at memory speed.
        used += next_break(bytes + used, available - used);
        if (used == available) break;
      }
      unsigned char byte = bytes[used];
      if (byte == kCtrlZ) break;
      ++used;
      if (byte == kLineFeed) {
        line_ended = true;
        break;
      }
      if (byte == kCarriageReturn) {
        length = std::max(length, column);
        column = 0;
      } else if (column < kLineBufferSize) {
        line[column++] = static_cast<char>(byte);
      }
    }
    consumed += static_cast<std::int64_t>(used);
    if (used < available && !line_ended) break;  // stopped at a Ctrl-Z
  }
  length = std::max(length, column);
  filled_ = expand_into_record(line, length, record_);
  return {};
}

std::string DataFile::append(std::size_t n) {
  if (!is_open()) {
    std::string opened = open();
    if (!is_open()) return opened;
  }
  if (read_only_) return platform::cause_text(platform::Cause::kRefused);
  std::string line;
  append_line(line, std::string_view(record_.data(), record_.size()), n);
  long long end = files_.seek(fd_, 0, SEEK_END);
  if (end < 0) return platform::error_text(static_cast<int>(end));
  if (std::string failure = write_fully(files_, fd_, line); !failure.empty()) return failure;
  forget_buffer();
  line_offset_ = end;
  line_bytes_ = static_cast<std::int64_t>(line.size());
  end_reached_ = true;
  return {};
}

std::string DataFile::close() {
  if (!is_open()) return {};
  int result = files_.close(fd_);
  fd_ = -1;
  read_only_ = false;
  positioned_ = false;
  end_reached_ = false;
  forget_buffer();
  return result < 0 ? platform::error_text(result) : std::string();
}

std::string DataFile::remove() {
  if (is_open()) return std::string(kFileAlreadyOpen);
  const std::string where = path();
  return error_of(files_.remove(where), where);
}

std::string DataFile::rename(std::string_view new_name) {
  if (is_open()) return std::string(kFileAlreadyOpen);
  const std::string where = path();
  return error_of(files_.rename(where, path_of(new_name)), where);
}

void DataFile::forget_buffer() {
  buffer_offset_ = 0;
  buffer_length_ = 0;
}

int DataFile::byte_after_filling(std::int64_t offset) {
  read_error_ = fill_buffer(offset);
  if (!read_error_.empty()) return kReadFailed;
  if (buffer_length_ == 0) return kNoByte;
  return buffer_[0];
}

std::string DataFile::fill_buffer(std::int64_t offset) {
  forget_buffer();
  try {
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kReadBlock);
  } catch (const std::bad_alloc&) {
    return std::string(kInsufficientMemory);
  }
  long long at = files_.seek(fd_, offset, SEEK_SET);
  if (at < 0) return platform::error_text(static_cast<int>(at));
  long result = files_.read(fd_, buffer_.get(), kReadBlock);
  if (result < 0) return platform::error_text(static_cast<int>(result));
  buffer_offset_ = offset;
  buffer_length_ = static_cast<std::size_t>(result);
  return {};
}

}  // namespace store
