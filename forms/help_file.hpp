// The help file: finding it (current directory, PATH, the program's own places), telling a
// help file from another file, and finding a topic in it. The format is in docs/help-file.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/machine.hpp"

namespace forms {

// The first line of every help file begins with this.
inline constexpr std::string_view kHelpFileMarker = "AGENDOR9 HELP FILE";

struct HelpTopic {
  std::string title;
  std::vector<std::string> lines;  // code page 437, without line ends
};

enum class HelpSearch { kFound, kNotHelpFile, kNoTopic };

// The contents of the first file of that name found in the current directory, then in each
// directory of PATH, then in each of the program's own directories in order; none when there is
// none.
std::optional<std::string> read_help_file(platform::FileSystem& files,
                                          const platform::Environment& environment,
                                          std::string_view file_name,
                                          const std::vector<std::string>& own_directories);

// The topic of that name (up to 8 characters, compared in upper case) in a help file's text;
// kNotHelpFile when the text does not begin with the marker, kNoTopic when the name is not there
// (an empty name never is).
HelpSearch find_topic(std::string_view file_text, std::string_view name, HelpTopic& topic);

}  // namespace forms
