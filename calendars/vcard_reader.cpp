// The vCard reader: physical lines into content lines (folding of 3.0 and 4.0, the soft line
// breaks of 2.1's quoted-printable), content lines into cards, and the cards' dates into
// occasions. Everything is read in memory, byte by byte: a damaged file gives reports, never a
// crash or a wait.
#include "calendars/vcard_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "platform/cp437.hpp"

namespace calendars {
namespace {

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upper(a) == upper(b);
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The input's lines without their line ends (LF, or CR LF).
std::vector<std::string_view> physical_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// Where the name and parameters of a content line end: its first colon outside quotes.
std::size_t value_start(std::string_view line) {
  bool quoted = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '"') quoted = !quoted;
    if (line[at] == ':' && !quoted) return at;
  }
  return std::string_view::npos;
}

// A line of 2.1 whose value is quoted-printable and ends in "=": its value goes on in the next
// line, from that line's first character.
bool has_soft_line_break(std::string_view line) {
  const std::size_t colon = value_start(line);
  return colon != std::string_view::npos && line.back() == '=' &&
         upper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

struct LogicalLine {
  int line = 0;
  std::string text;
};

std::vector<LogicalLine> unfolded_lines(std::string_view bytes) {
  std::vector<LogicalLine> lines;
  int number = 0;
  for (std::string_view physical : physical_lines(bytes)) {
    ++number;
    if (!lines.empty() && !lines.back().text.empty() && has_soft_line_break(lines.back().text)) {
      lines.back().text.pop_back();
      lines.back().text += physical;
    } else if (!lines.empty() && !physical.empty() &&
               (physical.front() == ' ' || physical.front() == '\t')) {
      lines.back().text += physical.substr(1);
    } else {
      lines.push_back({number, std::string(physical)});
    }
  }
  return lines;
}

bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

bool is_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), is_name_character);
}

// The parts of the name and parameters, split at each semicolon outside quotes.
std::vector<std::string_view> split_outside_quotes(std::string_view text) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '"') quoted = !quoted;
    if (text[at] == ';' && !quoted) {
      parts.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::pair<std::string, std::string> parameter_of(std::string_view part) {
  const std::size_t equals = part.find('=');
  if (equals == std::string_view::npos) {
    // 2.1's bare parameters: an encoding, or a type.
    const std::string value = upper(trimmed(part));
    const bool encoding = value == "QUOTED-PRINTABLE" || value == "BASE64" || value == "8BIT" ||
                          value == "7BIT" || value == "B";
    return {encoding ? "ENCODING" : "TYPE", value};
  }
  std::string value(trimmed(part.substr(equals + 1)));
  value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
  return {upper(trimmed(part.substr(0, equals))), value};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string quoted_printable_decoded(std::string_view value) {
  std::string bytes;
  for (std::size_t at = 0; at < value.size(); ++at) {
    const int high = at + 2 < value.size() && value[at] == '=' ? hex_digit(value[at + 1]) : -1;
    const int low = high >= 0 ? hex_digit(value[at + 2]) : -1;
    if (low >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      at += 2;
    } else {
      bytes += value[at];
    }
  }
  return bytes;
}

// Windows' Western code page in 0x80 to 0x9F, where it differs from ISO-8859-1 (0: no
// character there).
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The bytes of a single-byte character set as UTF-8; none for a set this reader does not know
// (the value is then read as UTF-8).
std::optional<std::string> single_byte_to_utf8(std::string_view bytes, std::string_view charset) {
  const bool windows = charset == "WINDOWS-1252" || charset == "CP1252";
  if (!windows && charset != "ISO-8859-1" && charset != "LATIN1" && charset != "ISO_8859-1" &&
      charset != "US-ASCII" && charset != "ASCII")
    return std::nullopt;
  std::string utf8;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t code_point = byte;
    if (windows && byte >= 0x80 && byte < 0xA0)
      code_point = kWindows1252[byte - 0x80] != 0 ? kWindows1252[byte - 0x80] : U'?';
    platform::append_utf8(utf8, code_point);
  }
  return utf8;
}

std::optional<ContentLine> content_line(const LogicalLine& logical) {
  const std::string_view text = logical.text;
  const std::size_t colon = value_start(text);
  if (colon == std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> parts = split_outside_quotes(text.substr(0, colon));
  std::string_view name = trimmed(parts.front());
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);  // the group
  if (!is_name(name)) return std::nullopt;
  ContentLine line;
  line.line = logical.line;
  line.name = upper(name);
  for (std::size_t i = 1; i < parts.size(); ++i)
    line.parameters.push_back(parameter_of(parts[i]));
  std::string value(text.substr(colon + 1));
  if (line.parameter("ENCODING") == "QUOTED-PRINTABLE") value = quoted_printable_decoded(value);
  if (std::optional<std::string> utf8 = single_byte_to_utf8(value, line.parameter("CHARSET")))
    value = *utf8;
  line.value = value;
  return line;
}

// A card being read.
struct OpenCard {
  VCard card;
  int depth = 0;  // of BEGIN:VCARD, 1 in the card itself
  int bad_lines = 0;
};

void close_card(OpenCard& open, VCardFile& file) {
  if (open.bad_lines > 0)
    file.reports.push_back({open.card.line, Verdict::kSkipped,
                            std::to_string(open.bad_lines) +
                                " line(s) of the card that are not content lines passed over"});
  file.cards.push_back(std::move(open.card));
  open = {};
}

}  // namespace

std::string ContentLine::parameter(std::string_view sought) const {
  for (const auto& [parameter_name, parameter_value] : parameters)
    if (parameter_name == sought) return upper(parameter_value);
  return {};
}

VCardFile read_vcard_file(std::string_view bytes) {
  VCardFile file;
  OpenCard open;
  int first_stray_line = 0;
  for (const LogicalLine& logical : unfolded_lines(bytes)) {
    if (trimmed(logical.text).empty()) continue;
    const std::optional<ContentLine> line = content_line(logical);
    const bool begins =
        line && line->name == "BEGIN" && equal_ignoring_case(trimmed(line->value), "VCARD");
    const bool ends =
        line && line->name == "END" && equal_ignoring_case(trimmed(line->value), "VCARD");
    if (begins) {
      if (open.depth++ == 0) open.card.line = logical.line;
    } else if (open.depth == 0) {
      if (first_stray_line == 0) first_stray_line = logical.line;
    } else if (ends) {
      if (--open.depth == 0) close_card(open, file);
    } else if (open.depth == 1) {
      if (line)
        open.card.properties.push_back(*line);
      else
        ++open.bad_lines;
    }
  }
  if (open.depth > 0)
    file.reports.push_back({open.card.line, Verdict::kRefused,
                            "a card without its END:VCARD (the file ends inside it)"});
  if (first_stray_line > 0)
    file.reports.push_back(
        {first_stray_line, Verdict::kSkipped, "lines outside any card passed over from here"});
  return file;
}

std::string unescaped_text(std::string_view value) {
  std::string text;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] != '\\' || at + 1 == value.size()) {
      text += value[at];
      continue;
    }
    const char escaped = value[++at];
    text += escaped == 'n' || escaped == 'N' ? '\n' : escaped;
  }
  return text;
}

std::vector<std::string> structured_components(std::string_view value) {
  std::vector<std::string> components;
  std::size_t start = 0;
  std::size_t at = 0;
  while (at < value.size()) {
    if (value[at] == '\\') {
      at += 2;  // the escaped character, a semicolon too
    } else if (value[at] == ';') {
      components.push_back(unescaped_text(value.substr(start, at - start)));
      start = ++at;
    } else {
      ++at;
    }
  }
  components.push_back(unescaped_text(value.substr(std::min(start, value.size()))));
  return components;
}

namespace {

struct CardDate {
  int year = 0;  // 0: none given
  int month = 0;
  int day = 0;
  std::string problem;  // empty when the date was read
};

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number(std::string_view digits) {
  int value = 0;
  for (char c : digits)
    value = value * 10 + (c - '0');
  return value;
}

// A date of vCard (ISO 8601's basic or extended form, its time after a T cut off): with its
// year (19850415, 1985-04-15), without (--0415, --04-15), or partial (1985, 1985-04, --04,
// ---15), which gives no day of a year.
CardDate card_date(std::string_view value) {
  value = trimmed(value);
  value = value.substr(0, value.find('T'));
  std::string compact;
  for (char c : value)
    if (c != '-') compact += c;
  const std::size_t dashes = value.size() - compact.size();
  CardDate date;
  if (!all_digits(compact)) {
    date.problem = "not a date";
  } else if (value.starts_with("---") || (value.starts_with("--") && compact.size() == 2) ||
             (!value.starts_with("-") && (compact.size() == 4 || compact.size() == 6))) {
    date.problem = "a partial date, without its month or day";
  } else if (value.starts_with("--") && compact.size() == 4 && dashes <= 3) {
    date.month = number(compact.substr(0, 2));
    date.day = number(compact.substr(2, 2));
  } else if (!value.starts_with("-") && compact.size() == 8 && (dashes == 0 || dashes == 2)) {
    date.year = number(compact.substr(0, 4));
    date.month = number(compact.substr(4, 2));
    date.day = number(compact.substr(6, 2));
  } else {
    date.problem = "not a date";
  }
  // Any year will do to check the day: 2000 has a 29 February.
  if (date.problem.empty() &&
      (date.month < 1 || date.month > 12 || date.day < 1 ||
       date.day > (date.month == 2 ? 29
                   : date.month == 4 || date.month == 6 || date.month == 9 || date.month == 11
                       ? 30
                       : 31)))
    date.problem = "not a date";
  return date;
}

std::string card_name(const VCard& card) {
  for (const ContentLine& line : card.properties)
    if (line.name == "FN") {
      const std::string name(trimmed(unescaped_text(line.value)));
      if (!name.empty()) return name;
    }
  for (const ContentLine& line : card.properties)
    if (line.name == "N") {
      // Family name; given name; additional names; prefixes; suffixes.
      const std::vector<std::string> parts = structured_components(line.value);
      std::string name;
      for (std::size_t index : {std::size_t{1}, std::size_t{2}, std::size_t{0}})
        if (index < parts.size() && !trimmed(parts[index]).empty())
          name += (name.empty() ? "" : " ") + std::string(trimmed(parts[index]));
      if (!name.empty()) return name;
    }
  return {};
}

// The text of the note a property gives, before the name; empty for one that gives none.
std::string_view occasion_text(std::string_view property) {
  if (property == "BDAY") return "Cumple de ";
  if (property == "ANNIVERSARY" || property == "X-ANNIVERSARY" ||
      property == "X-EVOLUTION-ANNIVERSARY" || property == "X-MS-ANNIVERSARY")
    return "Aniversario de ";
  return {};
}

void add_card_occasions(const VCard& card, Occasions& occasions) {
  const std::string name = card_name(card);
  for (const ContentLine& line : card.properties) {
    const std::string_view text = occasion_text(line.name);
    if (text.empty()) continue;
    // A date given as text is read as a date where it can be, and then by its day alone: a
    // text says the year is not known for sure.
    const bool as_text = line.parameter("VALUE") == "TEXT";
    const CardDate date = card_date(as_text ? unescaped_text(line.value) : line.value);
    const std::string what = line.name + " " + std::string(trimmed(line.value));
    if (!date.problem.empty()) {
      occasions.reports.push_back({line.line, Verdict::kRefused, what + ": " + date.problem});
    } else if (name.empty()) {
      occasions.reports.push_back(
          {line.line, Verdict::kRefused, what + ": the card has no name (FN or N)"});
    } else {
      occasions.occasions.push_back({.line = line.line,
                                     .year = as_text ? 0 : date.year,
                                     .month = date.month,
                                     .day = date.day,
                                     .yearly = true,
                                     .text = std::string(text) + name,
                                     .comment = {},
                                     .day_change = {}});
    }
  }
}

}  // namespace

Occasions read_vcard_occasions(std::string_view bytes) {
  VCardFile file = read_vcard_file(bytes);
  Occasions occasions;
  occasions.reports = std::move(file.reports);
  for (const VCard& card : file.cards)
    add_card_occasions(card, occasions);
  return occasions;
}

}  // namespace calendars
