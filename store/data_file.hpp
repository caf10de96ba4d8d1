// The notes file: a DOS text file of CR LF lines, one 93-character record a line, read and
// written byte for byte (code page 437, no translation). Every operation reports its outcome as
// the program's error text, empty for success.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.hpp"
#include "values/values.hpp"

namespace store {

// The bytes read ahead from the file at a time.
inline constexpr std::size_t kReadBlock = 64 * 1024;
// Width of a record, and so of the file buffer.
inline constexpr std::size_t kRecordWidth = 93;
// Characters of a line kept before TAB expansion: the larger of 512 and three record widths.
inline constexpr std::size_t kLineBufferSize = 512;

// The control characters that the reading of a line looks for.
namespace controls {
inline constexpr unsigned char kTab = 0x09;
inline constexpr unsigned char kLineFeed = 0x0A;
inline constexpr unsigned char kCarriageReturn = 0x0D;
inline constexpr unsigned char kCtrlZ = 0x1A;
}  // namespace controls

// Error texts of the file operations (platform/error_texts.hpp).
using platform::kEndOfFile;
using platform::kFileAlreadyOpen;
using platform::kFileIsADirectory;
using platform::kFileOpenedReadOnly;
using platform::kInsufficientMemory;
using platform::kNotARegularFile;
using platform::kRecordNotAvailable;

// Why a file that is there but is no regular file holds no notes.
inline std::string_view not_regular_text(const platform::FileStatus& status) {
  return status.is_directory ? kFileIsADirectory : kNotARegularFile;
}

// Appends the line that stands for the first n characters of the record: n of 0, or of the
// record's width or more, means the record up to its last non-blank character. The line is
// those bytes unchanged and CR LF. A record never holds TAB, LF, CR or Ctrl-Z (asserted): read
// back, they would change the line.
void append_line(std::string& out, std::string_view record, std::size_t n = 0);

// Writes all the bytes, however many calls that takes; empty, or the reason it could not (a
// write that takes nothing is a full disk).
std::string write_fully(platform::FileSystem& files, int fd, std::string_view bytes);

// One data file, named by a text variable (trailing blanks are not part of the name) inside a
// directory, read into and written from a record buffer of kRecordWidth characters.
class DataFile {
 public:
  // The variables are the caller's and must outlive the file; the name is looked up each time
  // the file is opened, created, removed or renamed.
  DataFile(platform::FileSystem& files, std::string directory, values::TextVar name,
           values::TextVar buffer);
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  // Opens for reading and writing; when that is refused, for reading only with
  // "FILE OPENED READ-ONLY" (the file is then open). Afterwards no line has been read, and the
  // end of the file is reached at once when it has no bytes. Anything but a regular file is
  // refused unopened ("FILE IS A DIRECTORY", "NOT A REGULAR FILE").
  std::string open();
  // Opens for reading only, for a run that never writes; it does not wait when the name is a
  // pipe with no writer.
  std::string open_for_reading();
  // Cuts the file to 0 bytes, or makes it when it is missing, and opens it.
  std::string create();
  // The next read starts at 1-based byte position p (at the first byte when p is below 1), in
  // the file as it is now (nothing read before is kept). Opens the file first when it is
  // closed. "END OF FILE" when no line starts there.
  std::string position(std::int64_t p = 0);
  // Reads the line behind the one read last (or the line at the position given) into the
  // buffer. A read that starts at the end of the file, or on a Ctrl-Z, fails with
  // "END OF FILE", leaves the buffer as it was and moves nothing. A loading reads every line
  // so: the common line, plain and whole in the read-ahead buffer, is read here.
  std::string read_next() {
    if (is_open() && positioned_) {
      const std::int64_t start = line_offset_ + line_bytes_;
      const std::int64_t from = start - buffer_offset_;
      std::size_t consumed = 0;
      if (from >= 0 && from < static_cast<std::int64_t>(buffer_length_) &&
          read_plain_line(static_cast<std::size_t>(from), consumed)) {
        line_offset_ = start;
        line_bytes_ = static_cast<std::int64_t>(consumed);
        const int next = byte_at(start + line_bytes_);
        end_reached_ = next == kNoByte || next == controls::kCtrlZ;
        return {};
      }
    }
    return read_next_by_the_rules();
  }
  // True when the file is closed or its end has been reached.
  bool end_of_file() const { return !is_open() || end_reached_; }
  // How many of the buffer's characters, from the first, the line read last filled: the rest
  // are blanks (unless the buffer was changed since).
  std::size_t record_filled() const { return filled_; }
  // The 1-based position of the line read or written last.
  std::int64_t current_line_position() const { return line_offset_ + 1; }
  // Writes the first n characters of the buffer as one line at the end of the file (n as for
  // append_line). Opens the file first when it is closed.
  std::string append(std::size_t n = 0);
  // Closes the file when it is open; the reason when the system reports the close failed.
  std::string close();
  // Deletes the file; refused with "FILE ALREADY OPEN" while it is open, as rename is.
  std::string remove();
  // Gives the file the new name in the same directory; a file that has the new name already is
  // replaced in the same step.
  std::string rename(std::string_view new_name);

  bool is_open() const { return fd_ >= 0; }
  // The read-ahead buffer's memory while the file is closed, for a writer that needs a block
  // of memory whose pages a large file's reading has put in use already; empty before the
  // first read.
  std::span<char> read_ahead_room() {
    assert(!is_open() && "the buffer is the file's own while it is open");
    if (!buffer_) return {};
    return {reinterpret_cast<char*>(buffer_.get()), kReadBlock};
  }
  // The path of the file that the name stands for now.
  std::string path() const;
  // From now on the file at the path stands in for the one that the name stands for (a run that
  // only reads, where an interrupted save left the notes in full under a temporary name).
  void stand_in(std::string path) { stand_in_ = std::move(path); }

 private:
  static constexpr int kNoByte = -1;
  static constexpr int kReadFailed = -2;

  std::string path_of(std::string_view name) const;
  // Opens with the flags of open(2), access mode included.
  std::string open_descriptor(int flags);
  std::string read_next_by_the_rules();
  // Where the first control character (below 0x20) lies among the bytes; size when there is
  // none. Sixteen bytes at a time, compared at once (the processor's vector compare where it
  // has one), then eight at a time where the processor stores the lowest address first: a byte
  // below 0x20 sets its top bit in (word - 0x20 each) & ~word, and the lowest such byte is
  // exact (a borrow only runs from a flagged byte towards the higher ones).
  static std::size_t first_control(const unsigned char* bytes, std::size_t size) {
    std::size_t at = 0;
    if constexpr (std::endian::native == std::endian::little) {
      using Bytes16 = unsigned char __attribute__((vector_size(16)));
      constexpr Bytes16 kSpaces = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                   ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
      for (; at + 16 <= size; at += 16) {
        Bytes16 chunk;
        std::memcpy(&chunk, bytes + at, sizeof chunk);
        const Bytes16 below = chunk < kSpaces;
        std::uint64_t halves[2];
        std::memcpy(halves, &below, sizeof halves);
        if ((halves[0] | halves[1]) != 0) {
          const std::size_t half = halves[0] != 0 ? 0 : 1;
          return at + half * 8 + static_cast<std::size_t>(std::countr_zero(halves[half])) / 8;
        }
      }
      constexpr std::uint64_t kEach = 0x0101010101010101;
      for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        const std::uint64_t below = (word - 0x20 * kEach) & ~word & 0x80 * kEach;
        if (below != 0) return at + static_cast<std::size_t>(std::countr_zero(below)) / 8;
      }
    }
    while (at < size && bytes[at] >= 0x20)
      ++at;
    return at;
  }
  // Reads the line at the buffer's place into the record when it is the common plain line: it
  // lies whole in the buffer and ends in CR LF (or LF) with no CR, TAB or Ctrl-Z before, so
  // that it is the record itself, and its first control character that matters is its end.
  // Tells the bytes it took; false, with nothing changed, for any other line.
  bool read_plain_line(std::size_t from, std::size_t& consumed) {
    const unsigned char* bytes = buffer_.get() + from;
    const std::size_t available = buffer_length_ - from;
    std::size_t end = first_control(bytes, available);
    while (end < available && bytes[end] != controls::kLineFeed &&
           bytes[end] != controls::kCarriageReturn && bytes[end] != controls::kTab &&
           bytes[end] != controls::kCtrlZ)
      end += 1 + first_control(bytes + end + 1, available - end - 1);
    if (end == available) return false;
    consumed = end + 1;
    if (bytes[end] == controls::kCarriageReturn) {
      if (end + 1 == available || bytes[end + 1] != controls::kLineFeed) return false;
      ++consumed;
    } else if (bytes[end] != controls::kLineFeed) {
      return false;
    }
    filled_ = std::min(end, record_.size());
    // A copy of the record's whole width where the buffer holds as much (nearly always), several
    // times faster than one of the line's own length; the blanks then go over what follows.
    if (available >= record_.size())
      std::memcpy(record_.data(), bytes, kRecordWidth);
    else
      std::memcpy(record_.data(), bytes, filled_);
    std::memset(record_.data() + filled_, ' ', record_.size() - filled_);
    return true;
  }
  // Reads the line at start, which holds at least one byte, into the record by every rule and
  // tells the bytes it took.
  std::string read_any_line(std::int64_t start, std::int64_t& consumed);
  // The byte at the offset, kNoByte past the end, kReadFailed after a failed read (the reason
  // is left in read_error_). Every line asks twice: a byte the buffer holds is answered here.
  int byte_at(std::int64_t offset) {
    const std::int64_t in_buffer = offset - buffer_offset_;
    if (in_buffer >= 0 && in_buffer < static_cast<std::int64_t>(buffer_length_))
      return buffer_[static_cast<std::size_t>(in_buffer)];
    return byte_after_filling(offset);
  }
  int byte_after_filling(std::int64_t offset);
  std::string fill_buffer(std::int64_t offset);
  std::string error_of(int result, const std::string& path) const;
  void forget_buffer();

  platform::FileSystem& files_;
  std::string directory_;
  values::TextVar name_;
  values::TextVar record_;

  int fd_ = -1;
  bool read_only_ = false;
  bool positioned_ = false;
  bool end_reached_ = false;
  // The current line: where it starts and how many bytes it took, CR and LF included. The next
  // read starts right behind it.
  std::int64_t line_offset_ = 0;
  std::int64_t line_bytes_ = 0;
  std::size_t filled_ = 0;

  // The bytes of the file from buffer_offset_ on, read ahead in large blocks; allocated at the
  // first read and never zero-filled, so that the pages of a short file's block stay untouched.
  std::unique_ptr<unsigned char[]> buffer_;
  std::int64_t buffer_offset_ = 0;
  std::size_t buffer_length_ = 0;
  std::string read_error_;
  std::string stand_in_;
};

}  // namespace store
