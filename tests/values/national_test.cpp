// The national settings: the built-in block, OPTIONS.CTL made by the documented layout, found in
// the current directory or along PATH, and every kind of damaged file leaving the built-in block.
#include "values/national.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "values/dates.hpp"
#include "values/pictures.hpp"
#include "values/values.hpp"

namespace values {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets of the block as docs/options-ctl.md gives them, written out here so that a change of
// the program's layout that the document does not follow shows up.
constexpr std::size_t kCaseTableAt = 0;
// Twelve abbreviations of three bytes each follow the 256 bytes of the case table. They have no
// terminator, so the names begin at 256 + 36 = 292.
constexpr std::size_t kAbbreviationsAt = 256;
constexpr std::size_t kNamesAt = 292;
// 11 characters and a terminating zero. Twelve such slots take 144 bytes, up to 436.
constexpr std::size_t kNameSlot = 12;
constexpr std::size_t kMessagesAt = 436;
// 39 characters and a terminating zero. The three messages in use take 120 bytes, up to 556.
constexpr std::size_t kMessageSlot = 40;
// Twenty more slots of the same size, 800 bytes, up to the reserved bytes at 1356.
constexpr std::size_t kFurtherMessagesAt = 556;
constexpr std::size_t kReservedAt = 1356;
// The offsets above count from the start of the block, so each access to the file adds these four
// bytes.
constexpr std::size_t kHeader = 4;

// Copies the characters without a terminator and does not check the size: the text must fit in the
// file. The zero after it has to be there already.
void put(Bytes& file, std::size_t block_offset, std::string_view text) {
  std::memcpy(file.data() + kHeader + block_offset, text.data(), text.size());
}

// A Spanish file: ENE ... DIC, Spanish names and messages, and n with tilde in the case table.
Bytes spanish_file() {
  // The zeros serve as terminators and padding for the names and messages, and leave the further
  // messages and the reserved bytes empty.
  Bytes file(kHeader + kOptionsBlockSize, 0);
  // Two words with the low byte first; the second word stays 0. DamagedFilesGiveNothing changes
  // each of these four bytes in turn.
  file[0] = 0x86;
  file[1] = 0xA7;
  for (std::size_t c = 0; c < 256; ++c)
    file[kHeader + kCaseTableAt + c] = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  file[kHeader + kCaseTableAt + 0xA4] = 0xA5;
  const char* abbreviations[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                 "JUL", "AGO", "SET", "OCT", "NOV", "DIC"};
  const char* names[] = {"ENERO", "FEBRERO", "MARZO",     "ABRIL",   "MAYO",      "JUNIO",
                         "JULIO", "AGOSTO",  "SETIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
  // The month m, counted from 0, has its abbreviation at 256 + 3m and its name at 292 + 12m.
  // September, m = 8, is thus at 280 and 388.
  for (std::size_t m = 0; m < 12; ++m) {
    put(file, kAbbreviationsAt + 3 * m, abbreviations[m]);
    put(file, kNamesAt + kNameSlot * m, names[m]);
  }
  put(file, kMessagesAt, "No se encuentra el archivo de ayuda");
  put(file, kMessagesAt + kMessageSlot, "No hay ayuda disponible");
  put(file, kMessagesAt + 2 * kMessageSlot, "No hay ayuda para este tema");
  return file;
}

// Shared by the tests that expect the Spanish block, however it was loaded. It touches each part
// in use: abbreviations, names, the three messages and the case table.
void expect_spanish(const NationalSettings& settings) {
  EXPECT_EQ(FORMAT(DATE(12, 25, 1990), kDatePicture11, settings), "DIC 25,1990");
  // The day below 10 is padded with a blank, so the text keeps its 11 characters.
  EXPECT_EQ(FORMAT(DATE(1, 5, 1991), kDatePicture11, settings), "ENE  5,1991");
  EXPECT_EQ(settings.month_names[8], "SETIEMBRE");
  EXPECT_EQ(settings.month_names[11], "DICIEMBRE");
  EXPECT_EQ(settings.help_file_not_found, "No se encuentra el archivo de ayuda");
  EXPECT_EQ(settings.not_a_help_file, "No hay ayuda disponible");
  EXPECT_EQ(settings.topic_not_found, "No hay ayuda para este tema");
  // 0xA4 becomes 0xA5 through the file's table. The built-in table leaves that byte as it is, so
  // this would fail on the built-in block.
  EXPECT_EQ(UPPER("cumplea\xa4os", settings), "CUMPLEA\xa5OS");
}

TEST(NationalSettings, BuiltInBlock) {
  const NationalSettings& settings = built_in_settings();
  EXPECT_EQ(settings.month_abbreviations[0], "JAN");
  EXPECT_EQ(settings.month_abbreviations[11], "DEC");
  EXPECT_EQ(settings.month_names[0], "JANUARY");
  EXPECT_EQ(settings.month_names[8], "SEPTEMBER");
  EXPECT_EQ(settings.help_file_not_found, "Help file cannot be found");
  EXPECT_EQ(settings.not_a_help_file, "No help is available");
  EXPECT_EQ(settings.topic_not_found, "No help for this topic can be found");
  // An int counts here because a byte could not reach 256 and would never end the loop.
  for (int c = 0; c < 256; ++c) {
    int upper = c >= 'a' && c <= 'z' ? c - 32 : c;
    ASSERT_EQ(settings.upper_case[static_cast<std::size_t>(c)], upper) << c;
  }
}

TEST(OptionsBlock, TheDocumentedLayoutIsRead) {
  std::optional<NationalSettings> settings = read_options_block(spanish_file());
  ASSERT_TRUE(settings.has_value());
  expect_spanish(*settings);
}

TEST(OptionsBlock, WrittenAsTheDocumentedLayoutAndReadBack) {
  // The whole file is compared, so the header and the zeros after each text must come back too.
  EXPECT_EQ(options_file_bytes(*read_options_block(spanish_file())), spanish_file());
  const std::optional<NationalSettings> built_in =
      read_options_block(options_file_bytes(built_in_settings()));
  ASSERT_TRUE(built_in.has_value());
  EXPECT_EQ(*built_in, built_in_settings());
}

TEST(OptionsBlock, BytesAfterTheBlockAreIgnored) {
  Bytes file = spanish_file();
  // More bytes than the block needs are accepted, whatever they are; one byte too few is not, as
  // the damaged files below show.
  file.insert(file.end(), {0xFF, 0x01, 0x00, 0x86});
  std::optional<NationalSettings> settings = read_options_block(file);
  ASSERT_TRUE(settings.has_value());
  expect_spanish(*settings);
}

TEST(OptionsBlock, DamagedFilesGiveNothing) {
  struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
  };
  // Each entry spoils one place in a sound file. "SETIEMBRE!!!" is 12 characters and fills its
  // slot, leaving no zero. Offset 35 of the abbreviations is the last letter of DIC. The last
  // entry leaves a slot's first byte 0 and sets the second, so a slot that looks empty must be
  // empty to its end.
  const Damage damages[] = {
      {"empty file", [](Bytes& f) { f.clear(); }},
      {"header only", [](Bytes& f) { f.resize(kHeader); }},
      {"one byte short", [](Bytes& f) { f.pop_back(); }},
      {"first header byte", [](Bytes& f) { f[0] = 0x87; }},
      {"second header byte", [](Bytes& f) { f[1] = 0x00; }},
      {"third header byte", [](Bytes& f) { f[2] = 0x01; }},
      {"fourth header byte", [](Bytes& f) { f[3] = 0x01; }},
      {"words high byte first", [](Bytes& f) { std::swap(f[0], f[1]); }},
      {"case table changes the blank", [](Bytes& f) { f[kHeader + ' '] = '_'; }},
      {"case table not its own upper case",
       [](Bytes& f) { f[kHeader + 'A'] = 'B'; }},  // 'a' -> 'A' -> 'B'
      {"abbreviation with a control code", [](Bytes& f) { f[kHeader + kAbbreviationsAt + 1] = 7; }},
      {"abbreviation with a NUL", [](Bytes& f) { f[kHeader + kAbbreviationsAt + 35] = 0; }},
      {"abbreviation starting with a blank",
       [](Bytes& f) { f[kHeader + kAbbreviationsAt + 3] = ' '; }},
      {"abbreviation with 0xFF", [](Bytes& f) { f[kHeader + kAbbreviationsAt + 2] = 0xFF; }},
      {"name without room for its terminator",
       [](Bytes& f) { put(f, kNamesAt + kNameSlot * 8, "SETIEMBRE!!!"); }},
      {"name with bytes after its terminator",
       [](Bytes& f) { f[kHeader + kNamesAt + kNameSlot - 1] = 'X'; }},
      {"empty name", [](Bytes& f) { f[kHeader + kNamesAt + kNameSlot * 4] = 0; }},
      {"name with a control code", [](Bytes& f) { f[kHeader + kNamesAt + 2] = '\n'; }},
      {"message without room for its terminator",
       [](Bytes& f) { put(f, kMessagesAt + kMessageSlot, std::string(40, 'x')); }},
      {"empty message", [](Bytes& f) { f[kHeader + kMessagesAt + 2 * kMessageSlot] = 0; }},
      {"message with 0x7F", [](Bytes& f) { f[kHeader + kMessagesAt + 3] = 0x7F; }},
      {"further message without its terminator",
       [](Bytes& f) { put(f, kFurtherMessagesAt + 19 * kMessageSlot, std::string(40, 'y')); }},
      {"further message with bytes after its terminator",
       [](Bytes& f) { f[kHeader + kFurtherMessagesAt + 1] = 'y'; }},
  };
  // If the undamaged file were refused, every case below would pass for the wrong reason.
  ASSERT_TRUE(read_options_block(spanish_file()).has_value());
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // A fresh file for each case, so the damages do not add up.
    Bytes file = spanish_file();
    damage.apply(file);
    EXPECT_FALSE(read_options_block(file).has_value());
  }
}

TEST(OptionsBlock, FurtherMessagesAndReservedBytes) {
  Bytes file = spanish_file();
  // A further message may hold text as long as it is terminated, and the reserved bytes may hold
  // anything. Neither makes the file a damaged one.
  put(file, kFurtherMessagesAt, "Mensaje futuro");
  file[kHeader + kReservedAt] = 0xAB;
  file[kHeader + kReservedAt + 2] = 0x01;
  EXPECT_TRUE(read_options_block(file).has_value());
}

// Files held in memory, for the search along PATH and for failing reads.
class MemoryFiles final : public platform::FileSystem {
 public:
  std::map<std::string, Bytes> files;
  std::set<std::string> directories;
  // The most that one read hands over; a small value makes reads come back short.
  std::size_t bytes_per_read = 1 << 16;
  // An error number that makes every read fail while it is not 0. Opening still works, so the
  // loader meets the error with a file open.
  int fail_reads_with = 0;
  std::vector<std::string> opened;
  int closed = 0;

  int open(const std::string& path, int, unsigned) override {
    // Recorded before the lookup, so an attempt to open a file that is not there counts as well.
    opened.push_back(path);
    auto found = files.find(path);
    if (found == files.end()) return -ENOENT;
    // Keeps a pointer to the bytes in the map. Adding other files leaves it valid, as a map does
    // not move its elements; removing or resizing this one would not.
    open_.push_back({&found->second, 0});
    // The first file gets 3, so no descriptor is one of the three standard streams. read() takes
    // the 3 off again to find the entry, and entries are never removed, so a number is not used
    // twice.
    return static_cast<int>(open_.size()) + 2;
  }
  long read(int fd, void* buffer, std::size_t size) override {
    if (fail_reads_with) return -fail_reads_with;
    OpenFile& file = open_.at(static_cast<std::size_t>(fd - 3));
    // At the end of the file this is 0, which the caller reads as the end.
    std::size_t n = std::min({size, bytes_per_read, file.bytes->size() - file.at});
    std::memcpy(buffer, file.bytes->data() + file.at, n);
    file.at += n;
    return static_cast<long>(n);
  }
  int close(int) override {
    ++closed;
    return 0;
  }
  int status(const std::string& path, platform::FileStatus& status) override {
    // A path that is neither a directory nor a file returns 0 with exists false: not being there
    // is an answer, not an error.
    status = {};
    if (directories.count(path)) {
      status.exists = status.is_directory = true;
    } else if (auto found = files.find(path); found != files.end()) {
      status.exists = status.is_regular = true;
      status.size = found->second.size();
    }
    return 0;
  }
  // Writing, removing, renaming and linking fail as on a read-only file system, since loading
  // settings has no need of them.
  long write(int, const void*, std::size_t) override { return -EROFS; }
  long long seek(int, long long, int) override { return -ESPIPE; }
  int sync(int) override { return 0; }
  int remove(const std::string&) override { return -EROFS; }
  int rename(const std::string&, const std::string&) override { return -EROFS; }
  int link(const std::string&, const std::string&) override { return -EROFS; }
  int sync_directory(const std::string&) override { return 0; }

 private:
  struct OpenFile {
    Bytes* bytes;
    std::size_t at;
  };
  std::vector<OpenFile> open_;
};

class PathEnvironment final : public platform::Environment {
 public:
  // Without a value PATH is unset, which is different from an empty PATH.
  explicit PathEnvironment(std::optional<std::string> path) : path_(std::move(path)) {}
  std::optional<std::string> get(std::string_view name) const override {
    // Any other variable is reported as unset, so the search can depend on PATH alone.
    return name == "PATH" ? path_ : std::nullopt;
  }

 private:
  std::optional<std::string> path_;
};

TEST(LoadingSettings, WithoutAFileTheBuiltInBlockStays) {
  MemoryFiles files;
  EXPECT_EQ(load_national_settings(files, PathEnvironment(std::nullopt)), built_in_settings());
  EXPECT_EQ(load_national_settings(files, PathEnvironment("/usr/bin:/bin")), built_in_settings());
  // Not one open was tried: the loader asks for the status first and leaves alone a path where
  // nothing exists.
  EXPECT_TRUE(files.opened.empty());
}

TEST(LoadingSettings, FromTheCurrentDirectory) {
  MemoryFiles files;
  files.files["OPTIONS.CTL"] = spanish_file();
  expect_spanish(load_national_settings(files, PathEnvironment(std::nullopt)));
  // Opened once and closed once, so no descriptor is left behind.
  EXPECT_EQ(files.closed, 1);
}

TEST(LoadingSettings, AlongThePathWhenNotInTheCurrentDirectory) {
  struct Case {
    const char* path;
    const char* file;
  };
  // A trailing slash, an empty entry and a relative directory must each still lead to the file.
  // The paths are compared as text in MemoryFiles, so a doubled slash would not be found.
  const Case cases[] = {
      {"/usr/bin:/opt/agenda", "/opt/agenda/OPTIONS.CTL"},
      {"/usr/bin:/opt/agenda/", "/opt/agenda/OPTIONS.CTL"},
      {"/opt/agenda", "/opt/agenda/OPTIONS.CTL"},
      {"/usr/bin::/opt/agenda", "/opt/agenda/OPTIONS.CTL"},
      {"/usr/bin:relative/dir", "relative/dir/OPTIONS.CTL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MemoryFiles files;
    files.files[c.file] = spanish_file();
    expect_spanish(load_national_settings(files, PathEnvironment(c.path)));
  }
}

TEST(LoadingSettings, TheFirstFileFoundDecides) {
  MemoryFiles files;
  files.files["/first/OPTIONS.CTL"] = spanish_file();
  Bytes portuguese = spanish_file();
  // 33 is 3 times 11, the abbreviation of December. It is the one difference between the two files
  // and shows which of them was read.
  put(portuguese, kAbbreviationsAt + 33, "DEZ");
  files.files["/second/OPTIONS.CTL"] = portuguese;
  EXPECT_EQ(
      load_national_settings(files, PathEnvironment("/first:/second")).month_abbreviations[11],
      "DIC");

  // A damaged file found first leaves the built-in block, although a good one follows.
  files.files["/first/OPTIONS.CTL"][0] = 0;
  EXPECT_EQ(load_national_settings(files, PathEnvironment("/first:/second")), built_in_settings());
  // One open for each of the two loads, both of the first file. The second file is not opened even
  // when the first turns out to be damaged.
  EXPECT_EQ(files.opened, (std::vector<std::string>{"/first/OPTIONS.CTL", "/first/OPTIONS.CTL"}));
}

TEST(LoadingSettings, ADirectoryOfThatNameIsPassedOver) {
  MemoryFiles files;
  // In the current directory the name belongs to a directory, which does not end the search as a
  // damaged file would.
  files.directories.insert("OPTIONS.CTL");
  files.files["/opt/OPTIONS.CTL"] = spanish_file();
  expect_spanish(load_national_settings(files, PathEnvironment("/opt")));
}

TEST(LoadingSettings, ShortReadsStillGiveTheWholeBlock) {
  MemoryFiles files;
  // The block comes in pieces of at most 7 bytes, so the loader has to go on reading until it has
  // all of it.
  files.bytes_per_read = 7;
  files.files["OPTIONS.CTL"] = spanish_file();
  expect_spanish(load_national_settings(files, PathEnvironment(std::nullopt)));
}

TEST(LoadingSettings, AFailingReadLeavesTheBuiltInBlock) {
  MemoryFiles files;
  files.fail_reads_with = EIO;
  files.files["OPTIONS.CTL"] = spanish_file();
  EXPECT_EQ(load_national_settings(files, PathEnvironment(std::nullopt)), built_in_settings());
  // The file is closed although reading it failed.
  EXPECT_EQ(files.closed, 1);
}

TEST(LoadingSettings, ATruncatedFileLeavesTheBuiltInBlock) {
  MemoryFiles files;
  files.files["OPTIONS.CTL"] = spanish_file();
  // The cut falls in the further messages, after all the texts in use. Even so nothing is taken
  // from the file; the block is accepted whole or not at all.
  files.files["OPTIONS.CTL"].resize(kHeader + 1000);
  EXPECT_EQ(load_national_settings(files, PathEnvironment(std::nullopt)), built_in_settings());
}

// The file that the script of docs/options-ctl.md writes, found on the real file system along
// PATH.
TEST(LoadingSettings, TheDocumentedScriptsFileAlongTheRealPath) {
  // The first directory does not exist, so the search must go on past it to the one with the file.
  std::string path = std::string("/nonexistent-agendor9-dir:") + AGENDOR9_TEST_DATA + "/options";
  NationalSettings settings =
      load_national_settings(platform::system_files(), PathEnvironment(path));
  expect_spanish(settings);
  // The table that spanish_file() makes covers a to z and 0xA4 alone, so this check is for the
  // script's file and not part of expect_spanish.
  EXPECT_EQ(UPPER("\x81\x87", settings), "\x9a\x80");  // u and c with their marks
}

}  // namespace
}  // namespace values
