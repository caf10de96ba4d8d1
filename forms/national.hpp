// The national settings: case table, month names and the message texts. Built into the program;
// a file OPTIONS.CTL in the current directory or along PATH may replace the whole block at start.
#pragma once

#include <array>
#include <string>

#include "platform/machine.hpp"

namespace forms {

struct NationalSettings {
  // upper_case[c] is the upper-case form of character c (built in: only a to z change).
  std::array<unsigned char, 256> upper_case{};
  std::array<std::string, 12> month_abbreviations;  // "JAN" ... "DEC"
  std::array<std::string, 12> month_names;          // "JANUARY" ... "DECEMBER"
  std::string help_file_not_found;                  // "Help file cannot be found"
  std::string not_a_help_file;                      // "No help is available"
  std::string topic_not_found;                      // "No help for this topic can be found"
  // Further message texts of the program are added here as they are needed.
};

// The block built into the program.
const NationalSettings& built_in_settings();
// The settings in force: OPTIONS.CTL from the current directory, then from each PATH
// directory, when it holds a complete valid block; otherwise the built-in block.
NationalSettings load_national_settings(const platform::Machine& machine);

}  // namespace forms
