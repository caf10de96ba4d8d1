// The help file: finding it (current directory, PATH, the program's own places), telling a
// help file from another file, and finding a topic in it. The format is in docs/help-file.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/national.hpp"
#include "platform/file_system.hpp"
#include "platform/machine.hpp"

namespace forms {

// Why no help is shown where memory is short for the help file and its topic.
inline constexpr std::string_view kNoMemoryForHelp = "INSUFFICIENT MEMORY";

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

// The help lookup of the form service: the help file and topic that SET_HELP names, the topic in
// force and the topic read from the file.
class HelpLookup {
 public:
  HelpLookup(platform::FileSystem& files, const platform::Environment& environment,
             const NationalSettings& settings, std::vector<std::string> own_directories);

  // A given file name (".HLP" is added) or topic replaces the one in force; an omitted one stays.
  void set(std::optional<std::string_view> file, std::optional<std::string_view> topic);
  // The topic the screens name (the current field's or screen's), else SET_HELP's.
  std::string topic_in_force(std::string_view from_screens) const;
  // Reads the topic from the help file: none when found, else the national settings' message
  // for a missing file, a file that is no help file or a missing topic, or kNoMemoryForHelp.
  std::optional<std::string_view> find(std::string_view name, HelpTopic& topic) const;

 private:
  platform::FileSystem& files_;
  const platform::Environment& environment_;
  const NationalSettings& settings_;
  std::vector<std::string> own_directories_;
  std::string file_;  // with ".HLP"
  std::string topic_;
};

}  // namespace forms
