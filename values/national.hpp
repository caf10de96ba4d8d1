// The national settings: case table, month names and the message texts. Built into the program;
// a file OPTIONS.CTL in the current directory or along PATH may replace the whole block at start.
// docs/options-ctl.md describes the file, byte by byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/machine.hpp"

namespace values {

struct NationalSettings {
  // upper_case[c] is the upper-case form of character c (built in: only a to z change).
  std::array<unsigned char, 256> upper_case{};
  std::array<std::string, 12> month_abbreviations;  // "JAN" ... "DEC"
  std::array<std::string, 12> month_names;          // "JANUARY" ... "DECEMBER"
  std::string help_file_not_found;                  // "Help file cannot be found"
  std::string not_a_help_file;                      // "No help is available"
  std::string topic_not_found;                      // "No help for this topic can be found"
  // Further message texts of the program are added here as they are needed; the file keeps
  // slots for them.
  friend bool operator==(const NationalSettings&, const NationalSettings&) = default;
};

// OPTIONS.CTL: these four bytes, then one whole block of settings.
inline constexpr std::array<std::uint8_t, 4> kOptionsHeader{0x86, 0xA7, 0x00, 0x00};
inline constexpr std::size_t kOptionsBlockSize = 1359;
inline constexpr const char* kOptionsFileName = "OPTIONS.CTL";

// The block built into the program.
const NationalSettings& built_in_settings();
// The settings held by the bytes of an OPTIONS.CTL file (header first): none unless the header
// is right, a whole block follows and every field of it makes sense. Bytes after the block are
// ignored.
std::optional<NationalSettings> read_options_block(std::span<const std::uint8_t> file_bytes);
// The bytes of an OPTIONS.CTL file (header and block) that hold the settings; the further
// message slots and the reserved bytes are written as zeros. The settings must be such as
// read_options_block takes (asserted): three-character abbreviations, texts that fit their slots.
std::vector<std::uint8_t> options_file_bytes(const NationalSettings& settings);
// The settings in force: the first regular file OPTIONS.CTL found in the current directory,
// then in each PATH directory (an empty entry is the current directory), when it holds a valid
// block; otherwise (no file, or a file that does not hold one) the built-in block.
NationalSettings load_national_settings(platform::FileSystem& files,
                                        const platform::Environment& environment);
NationalSettings load_national_settings(const platform::Machine& machine);

}  // namespace values
