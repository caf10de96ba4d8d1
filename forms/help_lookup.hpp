// The help lookup of the form service: the help file and topic that SET_HELP names, the topic in
// force and the topic read from the file, or the national settings' message why there is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/help_file.hpp"
#include "platform/error_texts.hpp"
#include "platform/file_system.hpp"
#include "platform/machine.hpp"
#include "values/national.hpp"

namespace forms {

class HelpLookup {
 public:
  HelpLookup(platform::FileSystem& files, const platform::Environment& environment,
             const values::NationalSettings& settings, std::vector<std::string> own_directories);

  // A given file name (".HLP" is added) or topic replaces the one in force; an omitted one stays.
  void set(std::optional<std::string_view> file, std::optional<std::string_view> topic);
  // The topic the screens name (the current field's or screen's), else SET_HELP's.
  std::string topic_in_force(std::string_view from_screens) const;
  // Reads the topic from the help file: none when found, else the national settings' message
  // for a missing file, a file that is no help file or a missing topic, or "INSUFFICIENT MEMORY".
  std::optional<std::string_view> find(std::string_view name, HelpTopic& topic) const;

 private:
  platform::FileSystem& files_;
  const platform::Environment& environment_;
  const values::NationalSettings& settings_;
  std::vector<std::string> own_directories_;
  std::string file_;  // with ".HLP"
  std::string topic_;
};

}  // namespace forms
