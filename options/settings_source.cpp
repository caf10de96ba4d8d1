// Reading the source line by line into the settings, each line checked on its own, then the
// whole block checked by the program's own reader of OPTIONS.CTL.
#include "options/settings_source.hpp"

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/cp437.hpp"

namespace options {
namespace {

using values::NationalSettings;

// These lengths count code page 437 bytes, one a character, because the readers get the value
// already converted from UTF-8.
constexpr std::size_t kAbbreviationLength = 3;
constexpr std::size_t kLongestName = 11;
constexpr std::size_t kLongestMessage = 39;

// Only a space separates words and a run of spaces counts as one, so an empty text gives no words.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> found;
  std::size_t at = text.find_first_not_of(' ');
  while (at != std::string_view::npos) {
    std::size_t end = text.find(' ', at);
    found.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? end : text.find_first_not_of(' ', end);
  }
  return found;
}

// Each reader takes the value (code page 437, blanks around it cut) and gives the reason it
// cannot be taken, empty when it is taken.
using Reader = std::function<std::string(const std::string& value, NationalSettings& settings)>;

// Two bytes make a pair, the letter and then its upper-case form: "ñÑ" arrives as A4 A5 and sets
// entry A4 to A5. An empty value adds nothing and is accepted.
std::string read_case_pairs(const std::string& value, NationalSettings& settings) {
  for (const std::string& pair : words(value)) {
    if (pair.size() != 2) return "\"" + platform::cp437_to_utf8(pair) + "\" is not one pair";
    // Without the unsigned cast a letter above 7F would be a negative index where char is signed.
    settings.upper_case[static_cast<unsigned char>(pair[0])] = static_cast<unsigned char>(pair[1]);
  }
  return {};
}

// Makes a reader for one list of months; the member pointer says which list it fills, and equal
// bounds demand an exact length.
Reader twelve_words(std::array<std::string, 12> NationalSettings::*months, std::size_t shortest,
                    std::size_t longest) {
  // Captured by copy, since the reader lives on in the table after this call has returned. A bad
  // word leaves the months before it stored, which does no harm because the caller then drops the
  // settings.
  return [=](const std::string& value, NationalSettings& settings) -> std::string {
    const std::vector<std::string> found = words(value);
    if (found.size() != 12) return "needs twelve words, one a month";
    for (std::size_t month = 0; month < 12; ++month) {
      if (found[month].size() < shortest || found[month].size() > longest)
        return "\"" + platform::cp437_to_utf8(found[month]) + "\" has " +
               std::to_string(found[month].size()) + " characters";
      (settings.*months)[month] = found[month];
    }
    return {};
  };
}

Reader message(std::string NationalSettings::*text) {
  return [=](const std::string& value, NationalSettings& settings) -> std::string {
    if (value.empty() || value.size() > kLongestMessage)
      return "a message has 1 to " + std::to_string(kLongestMessage) + " characters";
    settings.*text = value;
    return {};
  };
}

// The one list of setting names, built at the first call. read_settings_source walks it for
// missing settings too, so an entry added here becomes required unless it is exempted there.
const std::map<std::string, Reader, std::less<>>& readers() {
  static const std::map<std::string, Reader, std::less<>> table = {
      {"upper-case", read_case_pairs},
      {"month-abbreviations", twelve_words(&NationalSettings::month_abbreviations,
                                           kAbbreviationLength, kAbbreviationLength)},
      {"month-names", twelve_words(&NationalSettings::month_names, 1, kLongestName)},
      {"help-file-not-found", message(&NationalSettings::help_file_not_found)},
      {"not-a-help-file", message(&NationalSettings::not_a_help_file)},
      {"topic-not-found", message(&NationalSettings::topic_not_found)},
  };
  return table;
}

// Cutting the carriage return as well lets a source with CRLF line ends read the same.
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// The reason the line cannot be read, empty when it was read (or holds nothing).
std::string read_line(std::string_view line, NationalSettings& settings,
                      std::map<std::string, int, std::less<>>& seen) {
  const std::string text = trimmed(line);
  if (text.empty() || text.front() == '#') return {};
  const std::size_t blank = text.find_first_of(" \t");
  // With no blank in the line, the name is the whole text and the value is empty: upper-case takes
  // that, the other readers refuse it.
  const std::string name = text.substr(0, blank);
  auto reader = readers().find(name);
  if (reader == readers().end()) return "\"" + name + "\" is no setting";
  // Counted before the value is looked at, and only for known names, so seen holds nothing that is
  // not in the table.
  if (seen[name]++ > 0) return "\"" + name + "\" comes twice";
  // Converted before the reader runs, so that its length checks count characters and not UTF-8
  // bytes.
  const std::optional<std::string> value =
      platform::utf8_to_cp437(blank == std::string::npos ? "" : trimmed(text.substr(blank)));
  if (!value) return "not UTF-8, or a character that code page 437 lacks";
  return reader->second(*value, settings);
}

}  // namespace

std::optional<NationalSettings> read_settings_source(std::string_view source, std::string& error) {
  // Starting from the built-in settings is what makes the upper-case pairs additions to a table
  // and not a whole new one.
  NationalSettings settings = values::built_in_settings();
  std::map<std::string, int, std::less<>> seen;
  int number = 0;
  for (std::size_t at = 0; at < source.size();) {
    // A last line without a line feed ends at the end of the source: in "ab\ncd" the lines end at
    // 2 and 5, and at then becomes 6, which stops the loop.
    const std::size_t end = std::min(source.find('\n', at), source.size());
    ++number;
    if (std::string reason = read_line(source.substr(at, end - at), settings, seen);
        !reason.empty()) {
      error = "line " + std::to_string(number) + ": " + reason;
      return std::nullopt;
    }
    at = end + 1;
  }
  // Goes in the order of the map, so of several missing settings the alphabetically first is
  // reported.
  for (const auto& [name, reader] : readers()) {
    if (name != "upper-case" && !seen.contains(name)) {
      error = "\"" + name + "\" is missing";
      return std::nullopt;
    }
  }
  // What the program would refuse: characters that do not show, a case table whose upper-case
  // forms change again.
  if (!values::read_options_block(values::options_file_bytes(settings))) {
    error = "the settings would not be taken by the program (see docs/options-ctl.md)";
    return std::nullopt;
  }
  return settings;
}

}  // namespace options
