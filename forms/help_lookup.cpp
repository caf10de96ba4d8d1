// The help lookup: what SET_HELP names, the topic in force, and the topic read from the file.
#include "forms/help_lookup.hpp"

#include <utility>

namespace forms {

HelpLookup::HelpLookup(platform::FileSystem& files, const platform::Environment& environment,
                       const values::NationalSettings& settings,
                       std::vector<std::string> own_directories)
    : files_(files),
      environment_(environment),
      settings_(settings),
      own_directories_(std::move(own_directories)) {}

void HelpLookup::set(std::optional<std::string_view> file, std::optional<std::string_view> topic) {
  if (file) file_ = std::string(*file) + ".HLP";
  if (topic) topic_ = std::string(*topic);
}

std::string HelpLookup::topic_in_force(std::string_view from_screens) const {
  return from_screens.empty() ? topic_ : std::string(from_screens);
}

std::optional<std::string_view> HelpLookup::find(std::string_view name, HelpTopic& topic) const {
  try {
    const std::optional<std::string> file =
        read_help_file(files_, environment_, file_, own_directories_);
    if (!file) return settings_.help_file_not_found;
    switch (find_topic(*file, name, topic)) {
      case HelpSearch::kNotHelpFile:
        return settings_.not_a_help_file;
      case HelpSearch::kNoTopic:
        return settings_.topic_not_found;
      case HelpSearch::kFound:
        break;
    }
  } catch (const std::bad_alloc&) {
    // The help file and its topic are read anew at each F1: the program goes on without them.
    topic = {};
    return platform::kInsufficientMemory;
  }
  return std::nullopt;
}

}  // namespace forms
