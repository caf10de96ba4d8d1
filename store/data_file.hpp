// The notes file: a DOS text file of CR LF lines, one 93-character record a line, read and
// written byte for byte (code page 437, no translation). Every operation reports its outcome as
// the program's error text, empty for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.hpp"
#include "values/values.hpp"

namespace store {

// Width of a record, and so of the file buffer.
inline constexpr std::size_t kRecordWidth = 93;
// Characters of a line kept before TAB expansion: the larger of 512 and three record widths.
inline constexpr std::size_t kLineBufferSize = 512;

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
  // "END OF FILE", leaves the buffer as it was and moves nothing.
  std::string read_next();
  // True when the file is closed or its end has been reached.
  bool end_of_file() const;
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
  // Reads the line at start, which holds at least one byte, into the record and tells the
  // bytes it took. The first handles only the common plain line and says whether it could.
  bool read_plain_line(std::int64_t start, std::int64_t& consumed);
  std::string read_any_line(std::int64_t start, std::int64_t& consumed);
  // The byte at the offset, kNoByte past the end, kReadFailed after a failed read (the reason
  // is left in read_error_).
  int byte_at(std::int64_t offset);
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

  // The bytes of the file from buffer_offset_ on, read ahead in large blocks; allocated at the
  // first read and never zero-filled, so that the pages of a short file's block stay untouched.
  std::unique_ptr<unsigned char[]> buffer_;
  std::int64_t buffer_offset_ = 0;
  std::size_t buffer_length_ = 0;
  std::string read_error_;
  std::string stand_in_;
};

}  // namespace store
