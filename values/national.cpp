// The national settings built into the program (the case table behind UPPER, the month names of
// the date pictures, the messages of the help service) and the file OPTIONS.CTL that may replace
// them. The block of the file is one table of fixed-size fields, described in docs/options-ctl.md.
#include "values/national.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cassert>
#include <string_view>
#include <vector>

#include "platform/search_path.hpp"

namespace values {
namespace {

using Bytes = std::span<const std::uint8_t>;

enum class FieldKind : std::uint8_t {
  kCaseTable,          // 256 bytes: the upper-case form of every character
  kMonthAbbreviation,  // 3 characters, January first
  kMonthName,          // a text in its slot, January first
  kHelpMessage,        // a text in its slot: file not found, not a help file, topic not found
  kFurtherMessage,     // slots kept for further message texts; empty or a text
  kReserved,           // not read
};

struct BlockField {
  FieldKind kind;
  std::size_t size;   // bytes of one slot
  std::size_t count;  // slots one after the other
};

// The block, in file order. A text slot holds the characters, a NUL after them and NULs up to
// its end.
constexpr std::array<BlockField, 6> kBlockLayout{{
    {FieldKind::kCaseTable, 256, 1},
    {FieldKind::kMonthAbbreviation, 3, 12},
    {FieldKind::kMonthName, 12, 12},
    {FieldKind::kHelpMessage, 40, 3},
    {FieldKind::kFurtherMessage, 40, 20},
    {FieldKind::kReserved, 3, 1},
}};

constexpr std::size_t layout_size() {
  std::size_t total = 0;
  for (const BlockField& field : kBlockLayout)
    total += field.size * field.count;
  return total;
}
static_assert(layout_size() == kOptionsBlockSize, "the fields must fill the block exactly");

NationalSettings make_built_in() {
  NationalSettings settings;
  for (std::size_t c = 0; c < settings.upper_case.size(); ++c)
    settings.upper_case[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  settings.month_abbreviations = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  settings.month_names = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                          "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  settings.help_file_not_found = "Help file cannot be found";
  settings.not_a_help_file = "No help is available";
  settings.topic_not_found = "No help for this topic can be found";
  return settings;
}

// Characters that show as themselves on the screens: not the control codes, 0x7F or 0xFF.
bool printable(std::uint8_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0x80 && c < 0xFF);
}

// The text of a slot: printable characters, a NUL, and only NULs after it.
std::optional<std::string> slot_text(Bytes slot) {
  auto end = std::find(slot.begin(), slot.end(), std::uint8_t{0});
  if (end == slot.end()) return std::nullopt;
  if (!std::all_of(slot.begin(), end, printable)) return std::nullopt;
  if (std::any_of(end, slot.end(), [](std::uint8_t c) { return c != 0; })) return std::nullopt;
  return std::string(slot.begin(), end);
}

std::optional<std::string> non_empty_text(Bytes slot) {
  std::optional<std::string> text = slot_text(slot);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// A case table keeps the blank (fixed texts are padded with it) and gives upper-case forms that
// are their own upper-case forms.
bool read_case_table(Bytes slot, NationalSettings& settings) {
  std::copy(slot.begin(), slot.end(), settings.upper_case.begin());
  const auto& table = settings.upper_case;
  if (table[' '] != ' ') return false;
  return std::all_of(table.begin(), table.end(),
                     [&](unsigned char upper) { return table[upper] == upper; });
}

bool read_abbreviation(Bytes slot, std::string& abbreviation) {
  if (slot[0] == ' ' || !std::all_of(slot.begin(), slot.end(), printable)) return false;
  abbreviation.assign(slot.begin(), slot.end());
  return true;
}

bool read_text(Bytes slot, std::string& text) {
  std::optional<std::string> read = non_empty_text(slot);
  if (read) text = *read;
  return read.has_value();
}

bool read_slot(FieldKind kind, std::size_t index, Bytes slot, NationalSettings& settings) {
  switch (kind) {
    case FieldKind::kCaseTable:
      return read_case_table(slot, settings);
    case FieldKind::kMonthAbbreviation:
      return read_abbreviation(slot, settings.month_abbreviations[index]);
    case FieldKind::kMonthName:
      return read_text(slot, settings.month_names[index]);
    case FieldKind::kHelpMessage: {
      std::string* messages[] = {&settings.help_file_not_found, &settings.not_a_help_file,
                                 &settings.topic_not_found};
      return read_text(slot, *messages[index]);
    }
    case FieldKind::kFurtherMessage:
      return slot_text(slot).has_value();
    case FieldKind::kReserved:
      return true;
  }
  return false;
}

// The text in its slot: the characters, then NULs to the slot's end.
void write_text(std::span<std::uint8_t> slot, std::string_view text) {
  assert(text.size() < slot.size() && "a text leaves room for its NUL");
  std::copy(text.begin(), text.end(), slot.begin());
}

void write_slot(FieldKind kind, std::size_t index, std::span<std::uint8_t> slot,
                const NationalSettings& settings) {
  switch (kind) {
    case FieldKind::kCaseTable:
      std::copy(settings.upper_case.begin(), settings.upper_case.end(), slot.begin());
      return;
    case FieldKind::kMonthAbbreviation:
      assert(settings.month_abbreviations[index].size() == slot.size());
      std::copy_n(settings.month_abbreviations[index].begin(), slot.size(), slot.begin());
      return;
    case FieldKind::kMonthName:
      return write_text(slot, settings.month_names[index]);
    case FieldKind::kHelpMessage: {
      const std::string* messages[] = {&settings.help_file_not_found, &settings.not_a_help_file,
                                       &settings.topic_not_found};
      return write_text(slot, *messages[index]);
    }
    case FieldKind::kFurtherMessage:
    case FieldKind::kReserved:
      return;
  }
}

// At most the header and one block; fewer bytes when the file is shorter or a read fails.
std::vector<std::uint8_t> read_head(platform::FileSystem& files, const std::string& path) {
  std::vector<std::uint8_t> bytes(kOptionsHeader.size() + kOptionsBlockSize);
  // O_NONBLOCK: a FIFO put in the file's place must not keep the start waiting.
  int fd = files.open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return {};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    long n = files.read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  files.close(fd);
  bytes.resize(filled);
  return bytes;
}

}  // namespace

const NationalSettings& built_in_settings() {
  static const NationalSettings settings = make_built_in();
  return settings;
}

std::optional<NationalSettings> read_options_block(Bytes file_bytes) {
  if (file_bytes.size() < kOptionsHeader.size() + kOptionsBlockSize) return std::nullopt;
  if (!std::equal(kOptionsHeader.begin(), kOptionsHeader.end(), file_bytes.begin()))
    return std::nullopt;
  Bytes block = file_bytes.subspan(kOptionsHeader.size(), kOptionsBlockSize);
  NationalSettings settings;
  std::size_t offset = 0;
  for (const BlockField& field : kBlockLayout) {
    for (std::size_t index = 0; index < field.count; ++index) {
      if (!read_slot(field.kind, index, block.subspan(offset, field.size), settings))
        return std::nullopt;
      offset += field.size;
    }
  }
  return settings;
}

std::vector<std::uint8_t> options_file_bytes(const NationalSettings& settings) {
  std::vector<std::uint8_t> bytes(kOptionsHeader.size() + kOptionsBlockSize, 0);
  std::copy(kOptionsHeader.begin(), kOptionsHeader.end(), bytes.begin());
  std::span<std::uint8_t> block = std::span(bytes).subspan(kOptionsHeader.size());
  std::size_t offset = 0;
  for (const BlockField& field : kBlockLayout) {
    for (std::size_t index = 0; index < field.count; ++index) {
      write_slot(field.kind, index, block.subspan(offset, field.size), settings);
      offset += field.size;
    }
  }
  return bytes;
}

NationalSettings load_national_settings(platform::FileSystem& files,
                                        const platform::Environment& environment) {
  for (const std::string& directory : platform::search_directories(environment)) {
    std::string path = platform::in_directory(directory, kOptionsFileName);
    platform::FileStatus status;
    if (files.status(path, status) != 0 || !status.is_regular) continue;
    // The first file found decides, whether or not it holds a valid block.
    return read_options_block(read_head(files, path)).value_or(built_in_settings());
  }
  return built_in_settings();
}

NationalSettings load_national_settings(const platform::Machine& machine) {
  return load_national_settings(machine.files, machine.environment);
}

}  // namespace values
