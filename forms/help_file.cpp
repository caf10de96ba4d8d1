// Finding the help file and a topic in it.
#include "forms/help_file.hpp"

#include <fcntl.h>

#include <algorithm>

#include "platform/search_path.hpp"

namespace forms {
namespace {

// Reads the help file into one string and cuts a topic out of it. The search takes the directories
// in order and stops at the first file that can be opened. find_topic then splits the text into
// views, checks the marker on the first line and scans for a header line, which begins with @. The
// views point into the caller's text, so that text must outlive the search; what goes into the
// topic is copied.
constexpr std::size_t kMaxName = 8;
constexpr std::size_t kMaxFileSize = 1 << 20;  // far beyond any help text

// Both the wanted name and the header's pass through here, so names that differ only after the
// eighth character match: calculator becomes CALCULAT.
std::string topic_key(std::string_view name) {
  std::string key(name.substr(0, std::min(name.size(), kMaxName)));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::optional<std::string> read_whole(platform::FileSystem& files, const std::string& path) {
  platform::FileStatus status;
  if (files.status(path, status) != 0 || !status.is_regular) return std::nullopt;
  const int fd = files.open(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const long n = files.read(fd, buffer, sizeof buffer);
    // The size is tested before appending, so a larger file is cut rather than refused, at no more
    // than one buffer beyond kMaxFileSize.
    if (n <= 0 || text.size() > kMaxFileSize) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  files.close(fd);
  return text;
}

// The file's lines without their CR LF (or LF) ends; a Ctrl-Z ends the text, as DOS editors
// wrote it.
std::vector<std::string_view> split_lines(std::string_view text) {
  text = text.substr(0, std::min(text.find('\x1A'), text.size()));
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A last line without LF has end equal to the size, and removing end + 1 characters would run
    // past the view.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace

std::optional<std::string> read_help_file(platform::FileSystem& files,
                                          const platform::Environment& environment,
                                          std::string_view file_name,
                                          const std::vector<std::string>& own_directories) {
  std::vector<std::string> directories = platform::search_directories(environment);
  directories.insert(directories.end(), own_directories.begin(), own_directories.end());
  // The first file read wins even if it turns out to be no help file; later directories are then
  // not tried.
  for (const std::string& directory : directories)
    if (auto text = read_whole(files, platform::in_directory(directory, file_name))) return text;
  return std::nullopt;
}

HelpSearch find_topic(std::string_view file_text, std::string_view name, HelpTopic& topic) {
  const std::vector<std::string_view> lines = split_lines(file_text);
  if (lines.empty() || !lines.front().starts_with(kHelpFileMarker)) return HelpSearch::kNotHelpFile;
  const std::string wanted = topic_key(name);
  // Without this return an empty name would match a header that is a bare @.
  if (wanted.empty()) return HelpSearch::kNoTopic;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (!line.starts_with('@')) continue;
    // In "@PRINT  How to print" blank is 6, the name is the 5 characters after @, and the title
    // starts at 8. The @ keeps blank at 1 or more, so blank - 1 cannot wrap.
    const std::size_t blank = std::min(line.find(' '), line.size());
    if (topic_key(line.substr(1, blank - 1)) != wanted) continue;
    const std::size_t title = line.find_first_not_of(' ', blank);
    topic.title = title == std::string_view::npos ? std::string() : std::string(line.substr(title));
    topic.lines.clear();
    for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with('@'); ++j)
      topic.lines.emplace_back(lines[j]);
    // Blank lines at the end would otherwise count towards the pages.
    while (!topic.lines.empty() && topic.lines.back().find_first_not_of(' ') == std::string::npos)
      topic.lines.pop_back();
    return HelpSearch::kFound;
  }
  return HelpSearch::kNoTopic;
}

}  // namespace forms
