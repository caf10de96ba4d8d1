// The notes file: small byte fixtures read into records and positions, lines written back
// without trailing blanks, records that survive a write and a read, and the error texts.
#include "store/data_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/headless/failing_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace store {
namespace {

using platform::headless::FailingFiles;
using platform::headless::FileCall;
using test_support::TempDir;

// Drives DataFile on real files in temporary directories and compares records, positions, reason
// texts and the bytes left on disk. Records travel through a buffer the test shares with the
// DataFile: read_next fills it, append writes it out, and an empty text means success. A file is
// opened or created first, and position must come before the first read_next. FailingFiles stands
// in for the system where a chosen call has to fail.
std::string padded(std::string text) {
  text.resize(kRecordWidth, ' ');
  return text;
}

// A data file named AGENDO.FIL in a directory of its own, with its name and buffer.
struct FileUnderTest {
  explicit FileUnderTest(platform::FileSystem& files = platform::system_files())
      : file(files, dir.path(), name, buffer) {}
  std::string path() const { return dir.file("AGENDO.FIL"); }
  std::string record() const { return std::string(buffer.data(), buffer.size()); }
  // Fills the whole buffer, so nothing of an earlier, longer record is left behind the new text.
  void set_record(const std::string& text) {
    std::string full = padded(text);
    std::copy(full.begin(), full.end(), buffer.begin());
  }

  TempDir dir;
  std::array<char, 10> name{'A', 'G', 'E', 'N', 'D', 'O', '.', 'F', 'I', 'L'};
  std::array<char, kRecordWidth> buffer = [] {
    std::array<char, kRecordWidth> blank;
    blank.fill(' ');
    return blank;
  }();
  // Declared last because it is built from dir, name and buffer, and members are initialised in
  // the order of their declaration.
  DataFile file;
};

struct Line {
  std::string record;  // compared padded to the record width
  // Byte offset of the line's start in the file, counted from 1: after "ONE\r\n" the next line is
  // at 6.
  std::int64_t position;
};

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Line> lines;
};

// 120 characters, longer than a record of 93. The rest is dropped but still counts for positions:
// 120 + 2 bytes of CR LF put the next line at 123.
const std::string k120 =
    "123456789012345678901234567890123456789012345678901234567890"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH";

// Each row gives the file's bytes and the lines expected from them. A TAB moves to the next column
// after a multiple of eight: behind "AB" it leaves six blanks and C lands in column 9. Behind 88
// letters the stop would be column 97, beyond the 93 of a record, so five blanks fill it and Z is
// dropped. A CR goes back to column 1 without clearing, so "ABC\rX" reads as "XBC".
const ReadCase kReadCases[] = {
    {"empty file", "", {}},
    {"one CR LF", "\r\n", {{"", 1}}},
    {"CR returns to the line start", "ABC\rX\n", {{"XBC", 1}}},
    {"TAB to column 9", "\tX", {{"        X", 1}}},
    {"TAB after text", "AB\tC\r\n12345678\tX\r\n", {{"AB      C", 1}, {"12345678        X", 7}}},
    {"TABs fill the record and stop",
     std::string(88, 'a') + "\t\tZ\r\n",
     {{std::string(88, 'a') + "     ", 1}}},
    {"120-character line", k120 + "\r\nNEXT\r\n", {{k120.substr(0, 93), 1}, {"NEXT", 123}}},
    {"Ctrl-Z inside a line",
     "AB\x1A"
     "CD\r\nEF\r\n",
     {{"AB", 1}}},
    {"no final CR LF", "ONE\r\nTWO", {{"ONE", 1}, {"TWO", 6}}},
    {"Ctrl-Z after the last CR LF", "ONE\r\n\x1A", {{"ONE", 1}}},
    {"Ctrl-Z at the start",
     "\x1A"
     "ONE\r\n",
     {}},
    {"third line at 31",
     "12345678\r\n" + std::string(18, 'b') + "\r\nTHIRD\r\n",
     {{"12345678", 1}, {std::string(18, 'b'), 11}, {"THIRD", 31}}},
    {"LF alone ends a line", "A\nB\n", {{"A", 1}, {"B", 3}}},
    {"CR CR LF", "AB\r\r\n", {{"AB", 1}}},
    {"bytes beyond 512 are dropped, CR still returns",
     std::string(600, 'x') + "\rY\r\n",
     {{"Y" + std::string(92, 'x'), 1}}},
    {"code page 437 bytes untranslated",
     std::string("a\xA4o\xA1\xFF\x00\x7F\r\n", 9),
     {{std::string("a\xA4o\xA1\xFF\x00\x7F", 7), 1}}},
    // Lines are looked through sixteen bytes, then eight, then one at a time: controls that
    // end or change a line, and others that do not, at every kind of place.
    {"controls that are characters, early and late",
     std::string("\x01"
                 "23456789012345678\x1F"
                 "012\x00"
                 "45678\x7F\x80\xFF\r\n",
                 33),
     {{std::string("\x01"
                   "23456789012345678\x1F"
                   "012\x00"
                   "45678\x7F\x80\xFF",
                   31),
       1}}},
    {"a CR late in a long line",
     std::string(40, 'c') + "\r" + "XY\r\n",
     {{"XY" + std::string(38, 'c'), 1}}},
    {"a TAB and a Ctrl-Z past sixteen",
     std::string(17, 't') + "\tT\r\n" + std::string(25, 'z') + "\x1A" + "gone\r\n",
     {{std::string(17, 't') + "       T", 1}, {std::string(25, 'z'), 22}}},
};

TEST(DataFile, ReadsFixturesIntoRecordsAndPositions) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    FileUnderTest t;
    test_support::write_bytes(t.path(), c.bytes);
    EXPECT_EQ(t.file.open(), "");
    std::string positioned = t.file.position();
    // A file without a single line, whether empty or starting with Ctrl-Z, already answers the
    // positioning with the end of file.
    EXPECT_EQ(positioned, c.lines.empty() ? "END OF FILE" : "");
    std::vector<Line> read;
    // Stops one line beyond the expected number, so a file that never reports its end fails the
    // size check below instead of looping on.
    while (!t.file.end_of_file() && read.size() <= c.lines.size()) {
      ASSERT_EQ(t.file.read_next(), "");
      read.push_back({t.record(), t.file.current_line_position()});
    }
    ASSERT_EQ(read.size(), c.lines.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      EXPECT_EQ(read[i].record, padded(c.lines[i].record));
      EXPECT_EQ(read[i].position, c.lines[i].position);
    }
    // At the end a read fails, keeps the buffer and moves nothing.
    t.set_record("KEPT");
    std::int64_t last = t.file.current_line_position();
    EXPECT_EQ(t.file.read_next(), "END OF FILE");
    EXPECT_EQ(t.record(), padded("KEPT"));
    EXPECT_EQ(t.file.current_line_position(), last);
    EXPECT_TRUE(t.file.end_of_file());
  }
}

TEST(DataFile, PositionReadsALineAgainAndGoesOnBehindIt) {
  FileUnderTest t;
  // The lines start at 1, 6 and 11, and the Ctrl-Z is byte 18. What follows it must never be read.
  test_support::write_bytes(t.path(),
                            "ONE\r\nTWO\r\nTHREE\r\n\x1A"
                            "HIDDEN\r\n");
  ASSERT_EQ(t.file.position(), "");  // opens the closed file
  ASSERT_EQ(t.file.read_next(), "");
  ASSERT_EQ(t.file.read_next(), "");
  std::int64_t saved = t.file.current_line_position();
  ASSERT_EQ(saved, 6);
  ASSERT_EQ(t.file.read_next(), "");

  EXPECT_EQ(t.file.position(saved), "");
  EXPECT_EQ(t.file.read_next(), "");
  EXPECT_EQ(t.record(), padded("TWO"));
  EXPECT_EQ(t.file.read_next(), "");
  EXPECT_EQ(t.record(), padded("THREE"));
  // True as soon as THREE has been read, without another read, because the Ctrl-Z comes next.
  EXPECT_TRUE(t.file.end_of_file());

  // A read that starts on the Ctrl-Z fails and stays there, however often it is tried.
  EXPECT_EQ(t.file.position(18), "END OF FILE");
  EXPECT_TRUE(t.file.end_of_file());
  EXPECT_EQ(t.file.read_next(), "END OF FILE");
  EXPECT_EQ(t.file.read_next(), "END OF FILE");
  EXPECT_EQ(t.record(), padded("THREE"));

  EXPECT_EQ(t.file.position(1000), "END OF FILE");
  // A position before the start is taken as the start, whereas one beyond the end reports the end
  // of file.
  EXPECT_EQ(t.file.position(-5), "");
  EXPECT_EQ(t.file.read_next(), "");
  EXPECT_EQ(t.record(), padded("ONE"));
}

TEST(DataFile, RefusesOperationsInTheWrongState) {
  FileUnderTest t;
  test_support::write_bytes(t.path(), "ONE\r\n");
  EXPECT_EQ(t.file.read_next(), "RECORD NOT AVAILABLE");  // closed
  // A closed file counts as being at its end, so a loop that reads until the end stops at once.
  EXPECT_TRUE(t.file.end_of_file());
  ASSERT_EQ(t.file.open(), "");
  EXPECT_FALSE(t.file.end_of_file());
  EXPECT_EQ(t.file.read_next(), "RECORD NOT AVAILABLE");  // not positioned
  EXPECT_EQ(t.file.open(), "FILE ALREADY OPEN");
  // The refusal has to come before anything is done to the file, since create would empty it; the
  // bytes are compared at the end.
  EXPECT_EQ(t.file.create(), "FILE ALREADY OPEN");
  EXPECT_EQ(t.file.remove(), "FILE ALREADY OPEN");
  EXPECT_EQ(t.file.rename("AGENDO.BAK"), "FILE ALREADY OPEN");
  EXPECT_EQ(t.file.close(), "");
  // Closing a closed file is no error.
  EXPECT_EQ(t.file.close(), "");
  EXPECT_EQ(test_support::read_bytes(t.path()), "ONE\r\n");
}

TEST(DataFile, AppendWritesTheRecordWithoutTrailingBlanksAndCrLf) {
  struct AppendCase {
    const char* name;
    std::string record;
    std::size_t n;
    std::string line;
  };
  // The number is the count of characters to write. 0, or 93 and above, means the whole record
  // without its trailing blanks; from 1 to 92 it is taken as it stands, so "AB" with 5 keeps three
  // blanks.
  const AppendCase cases[] = {
      {"whole record cut after its last non-blank", "69393PDEC 25, MARBoda", 0,
       "69393PDEC 25, MARBoda\r\n"},
      {"n above the width is the whole record", "AB  C", 200, "AB  C\r\n"},
      {"n of the width is cut after its last non-blank too", "AB  C", 93, "AB  C\r\n"},
      {"a smaller n is used unchanged", "AB", 5, "AB   \r\n"},
      {"all blank gives an empty line", "", 0, "\r\n"},
      {"full record", std::string(93, 'z'), 93, std::string(93, 'z') + "\r\n"},
      {"code page 437 untranslated", "Ni\xA4o \xA1\xFF", 0, "Ni\xA4o \xA1\xFF\r\n"},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileUnderTest t;
    ASSERT_EQ(t.file.create(), "");
    EXPECT_TRUE(t.file.end_of_file());
    t.set_record("FIRST");
    ASSERT_EQ(t.file.append(), "");
    EXPECT_EQ(t.file.current_line_position(), 1);
    t.set_record(c.record);
    ASSERT_EQ(t.file.append(c.n), "");
    // The position after an append is the start of the line just written: "FIRST" with CR LF takes
    // 7 bytes, so the second line is at 8.
    EXPECT_EQ(t.file.current_line_position(), 8);
    EXPECT_EQ(t.file.close(), "");
    EXPECT_EQ(test_support::read_bytes(t.path()), "FIRST\r\n" + c.line);
  }
}

TEST(DataFile, RecordsReadBackAfterWritingAreTheSame) {
  // Enough lines to cross the read-ahead blocks many times over.
  std::vector<std::string> records = {"", "69393PDEC 25, MARBoda", std::string(93, '#'),
                                      "00001S" + std::string(60, ' ') + "x", "\xA4\xA1\x01\xFE"};
  // Five digits, a P and at most 86 letters make 92 characters, so each record fits into the 93.
  // The lengths vary from line to line, so line ends fall at changing places in the blocks.
  for (int i = 0; records.size() < 5000; ++i)
    records.push_back(
        std::to_string(60000 + i) + "P" +
        std::string(static_cast<std::size_t>(i % 87), static_cast<char>('a' + i % 26)));
  FileUnderTest t;
  ASSERT_EQ(t.file.create(), "");
  for (const std::string& record : records) {
    t.set_record(record);
    ASSERT_EQ(t.file.append(), "");
  }
  ASSERT_EQ(t.file.close(), "");
  // Positioning opens the closed file again, so the records come from the disk and not from the
  // state left by writing.
  ASSERT_EQ(t.file.position(), "");
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    ASSERT_FALSE(t.file.end_of_file());
    ASSERT_EQ(t.file.read_next(), "");
    ASSERT_EQ(t.record(), padded(records[i]));
  }
  EXPECT_TRUE(t.file.end_of_file());
}

TEST(DataFile, CreateEmptiesAnExistingFileAndRemoveAndRenameWork) {
  FileUnderTest t;
  test_support::write_bytes(t.path(), "OLD\r\n");
  test_support::write_bytes(t.dir.file("AGENDO.BAK"), "BACKUP\r\n");
  // Creating over an existing file drops its old line at once.
  ASSERT_EQ(t.file.create(), "");
  EXPECT_TRUE(t.file.end_of_file());
  EXPECT_EQ(t.file.position(), "END OF FILE");
  ASSERT_EQ(t.file.close(), "");
  EXPECT_EQ(test_support::read_bytes(t.path()), "");

  // Written while the DataFile is closed; an open one would refuse the rename.
  test_support::write_bytes(t.path(), "NEW\r\n");
  EXPECT_EQ(t.file.rename("AGENDO.BAK"), "");  // replaces the file of that name
  EXPECT_EQ(test_support::read_bytes(t.dir.file("AGENDO.BAK")), "NEW\r\n");
  EXPECT_FALSE(test_support::exists(t.path()));
  EXPECT_EQ(t.file.remove(), "FILE NOT FOUND");
  EXPECT_EQ(t.file.rename("AGENDO.OLD"), "FILE NOT FOUND");
}

TEST(DataFile, ReportsTheSystemsReasons) {
  FileUnderTest t;
  EXPECT_EQ(t.file.open(), "FILE NOT FOUND");
  EXPECT_FALSE(t.file.is_open());
  EXPECT_EQ(t.file.position(), "FILE NOT FOUND");
  // Appending to a closed file tries to open it but does not create it, as the next check shows.
  EXPECT_EQ(t.file.append(), "FILE NOT FOUND");
  EXPECT_FALSE(test_support::exists(t.path()));
  EXPECT_EQ(t.file.remove(), "FILE NOT FOUND");

  std::array<char, kRecordWidth> buffer{};
  std::array<char, 10> name{'A', 'G', 'E', 'N', 'D', 'O', '.', 'F', 'I', 'L'};
  // The directory itself is missing here, which must be told apart from a missing file in an
  // existing directory.
  DataFile nowhere(platform::system_files(), t.dir.file("missing"), name, buffer);
  EXPECT_EQ(nowhere.open(), "PATH NOT FOUND");
  EXPECT_EQ(nowhere.create(), "PATH NOT FOUND");
  EXPECT_EQ(nowhere.position(), "PATH NOT FOUND");
  EXPECT_EQ(nowhere.remove(), "PATH NOT FOUND");
  EXPECT_EQ(nowhere.rename("AGENDO.BAK"), "PATH NOT FOUND");

  test_support::write_bytes(t.dir.file("plain"), "");
  // A plain file stands where the directory should be, and that too is reported as a missing path.
  DataFile under_a_file(platform::system_files(), t.dir.file("plain"), name, buffer);
  EXPECT_EQ(under_a_file.open(), "PATH NOT FOUND");

  // Names are padded with blanks to ten characters. Without the padding this one is ".", the
  // directory itself.
  std::array<char, 10> directory_name{'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  DataFile a_directory(platform::system_files(), t.dir.path(), directory_name, buffer);
  EXPECT_EQ(a_directory.open(), "FILE IS A DIRECTORY");
}

TEST(DataFile, FallsBackToReadingOnlyWhenWritingIsRefused) {
  FailingFiles files;
  FileUnderTest t(files);
  test_support::write_bytes(t.path(), "ONE\r\n");
  // Only the first open is refused, so the second try, for reading alone, goes through.
  files.fail(FileCall::kOpen, 1, EACCES);
  EXPECT_EQ(t.file.open(), "FILE OPENED READ-ONLY");
  EXPECT_TRUE(t.file.is_open());
  EXPECT_EQ(t.file.position(), "");
  EXPECT_EQ(t.file.read_next(), "");
  EXPECT_EQ(t.record(), padded("ONE"));
  EXPECT_EQ(t.file.append(), "ACCESS DENIED");
  EXPECT_EQ(t.file.close(), "");
  EXPECT_EQ(test_support::read_bytes(t.path()), "ONE\r\n");

  // Now all opens fail from the first one on, so the read-only try fails too and its refusal is
  // reported.
  files.fail_from(FileCall::kOpen, 1, EACCES);
  EXPECT_EQ(t.file.open(), "ACCESS DENIED");
  files.reset();
  // One failure is enough here: running out of descriptors is no refusal to write, so there is no
  // second try that could succeed.
  files.fail(FileCall::kOpen, 1, EMFILE);
  EXPECT_EQ(t.file.open(), "TOO MANY OPEN FILES");
  EXPECT_FALSE(t.file.is_open());
}

TEST(DataFile, AFailedReadReportsTheReasonAndMovesNothing) {
  FailingFiles files;
  FileUnderTest t(files);
  // LAST lies beyond the first read-ahead block, so reaching it needs the system again.
  std::string bytes = "ONE\r\n";
  for (int i = 0; i < 1000; ++i)
    bytes += std::string(93, 'x') + "\r\n";
  bytes += "LAST\r\n";
  test_support::write_bytes(t.path(), bytes);
  const std::int64_t last = 5 + 1000 * 95 + 1;
  ASSERT_EQ(t.file.open(), "");
  files.fail(FileCall::kRead, 1, EIO);
  EXPECT_EQ(t.file.position(last), "DISK READ/WRITE ERROR");
  // A failed read must not look like the end of the file, or a reader would stop early and take
  // the rest for missing.
  EXPECT_FALSE(t.file.end_of_file());
  t.set_record("KEPT");
  // Counts from this call on: 1 is the next read, although one has already failed.
  files.fail(FileCall::kRead, 1, EIO);
  EXPECT_EQ(t.file.read_next(), "DISK READ/WRITE ERROR");
  EXPECT_EQ(t.record(), padded("KEPT"));
  // The retry shows that the position asked for still holds after both failures: it reads LAST at
  // 95006.
  EXPECT_EQ(t.file.read_next(), "");
  EXPECT_EQ(t.record(), padded("LAST"));
  EXPECT_EQ(t.file.current_line_position(), last);
  EXPECT_TRUE(t.file.end_of_file());
}

TEST(DataFile, AFailedWriteIsReported) {
  FailingFiles files;
  FileUnderTest t(files);
  ASSERT_EQ(t.file.create(), "");
  t.set_record("ONE");
  files.fail(FileCall::kWrite, 1, ENOSPC);
  // The full disk is reported by the append itself and not kept back until the close.
  EXPECT_EQ(t.file.append(), "DISK FULL");
  files.fail(FileCall::kClose, 1, EIO);
  EXPECT_EQ(t.file.close(), "DISK READ/WRITE ERROR");
  // The file counts as closed even when closing it failed, so it is not closed a second time.
  EXPECT_FALSE(t.file.is_open());
}

#ifndef NDEBUG
TEST(DataFileDeathTest, NeverWritesALineBreakInsideALine) {
  // TAB, LF, CR and Ctrl-Z would each change how the line reads back. The last literal is split
  // because "\x1AB" would be taken as one longer hexadecimal escape.
  for (const char* bad : {"A\tB", "A\nB", "A\rB",
                          "A\x1A"
                          "B"}) {
    SCOPED_TRACE(bad);
    std::string out;
    // The call dies in a child process, so the loop goes on to the next text. The check needs a
    // build with assertions, hence the NDEBUG condition around the test.
    EXPECT_DEATH(append_line(out, bad), "never holds");
  }
}
#endif

}  // namespace
}  // namespace store
