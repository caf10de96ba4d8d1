// The state file's text: a first line that names the format, the vdir and the notes' directory
// it belongs to, then a line a pair ("pair", then its fields) or a file left alone ("alone", its
// name and digest). A tab, a line end or a backslash inside a field is escaped with a
// backslash, so that no name of a file can split a line.
#include "sync/sync_state.hpp"

#include <charconv>

namespace vdir_sync {
namespace {

// Compared as a whole when read, so a file whose first field differs in any way is refused rather
// than half understood.
constexpr std::string_view kFormat = "agendor9 sync state 1";
constexpr std::string_view kPair = "pair";
constexpr std::string_view kAlone = "alone";
// The counts include the leading word: "pair" and seven values, "alone" and two.
constexpr std::size_t kPairFields = 8;
constexpr std::size_t kAloneFields = 3;

// The tab goes before the field, so the first field of a line is written without this function. A
// name made of a, a tab and b is written as a, a backslash, t and b, and split_fields turns it
// back.
void append_field(std::string& line, std::string_view field) {
  line += '\t';
  for (char c : field) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      default:
        line += c;
    }
  }
}

// The fields of a line, unescaped; false for an escape that is none of ours.
bool split_fields(std::string_view line, std::vector<std::string>& fields) {
  // There is one field from the start, so an empty line gives one empty field, and read_line can
  // look at fields[0] without a check.
  fields.assign(1, {});
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '\t') {
      fields.emplace_back();
      continue;
    }
    if (c != '\\') {
      fields.back() += c;
      continue;
    }
    // A backslash that ends the line has nothing to escape.
    if (++at == line.size()) return false;
    switch (line[at]) {
      case '\\':
        fields.back() += '\\';
        break;
      case 't':
        fields.back() += '\t';
        break;
      case 'n':
        fields.back() += '\n';
        break;
      case 'r':
        fields.back() += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

// The whole text must be a number that fits and is not negative: an empty text, "12x" and "-5" are
// all refused. 0 is valid, the value of a pair with a yearly note.
bool read_day(const std::string& text, std::int32_t& day) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, day);
  return error == std::errc() && stop == end && day >= 0;
}

bool read_flag(const std::string& text, bool& flag) {
  if (text != "0" && text != "1") return false;
  flag = text == "1";
  return true;
}

// Both the word and the exact number of fields must fit, and the file's name must not be empty;
// anything else makes the line damaged. The field order here must stay that of format_state.
bool read_line(const std::vector<std::string>& fields, SyncState& state) {
  if (fields[0] == kPair && fields.size() == kPairFields) {
    SyncedPair pair{.file = fields[1],
                    .uid = fields[2],
                    .file_digest = fields[3],
                    .note = fields[4],
                    .note_digest = fields[5]};
    if (pair.file.empty() || !read_day(fields[6], pair.due_once) ||
        !read_flag(fields[7], pair.file_left_alone))
      return false;
    state.pairs.push_back(std::move(pair));
    return true;
  }
  if (fields[0] == kAlone && fields.size() == kAloneFields && !fields[1].empty()) {
    state.left_alone.push_back({.file = fields[1], .digest = fields[2]});
    return true;
  }
  return false;
}

}  // namespace

std::string format_state(const SyncState& state, std::string_view vdir, std::string_view notes) {
  std::string text(kFormat);
  append_field(text, vdir);
  append_field(text, notes);
  text += '\n';
  for (const SyncedPair& pair : state.pairs) {
    text += kPair;
    for (std::string_view field : {std::string_view(pair.file), std::string_view(pair.uid),
                                   std::string_view(pair.file_digest), std::string_view(pair.note),
                                   std::string_view(pair.note_digest)})
      append_field(text, field);
    append_field(text, std::to_string(pair.due_once));
    append_field(text, pair.file_left_alone ? "1" : "0");
    text += '\n';
  }
  for (const LeftAlone& file : state.left_alone) {
    text += kAlone;
    append_field(text, file.file);
    append_field(text, file.digest);
    text += '\n';
  }
  return text;
}

// Stops at the first problem and names its line, counted from 1. The state is cleared first, but
// the lines read before a problem stay in it, so it is of use only when the result is empty.
std::string parse_state(std::string_view bytes, std::string_view vdir, std::string_view notes,
                        SyncState& state) {
  state = {};
  std::vector<std::string> fields;
  int number = 0;
  while (!bytes.empty()) {
    ++number;
    const std::size_t end = bytes.find('\n');
    // format_state ends every line with a line end, so a last line without one means that the end
    // of the file is lost.
    if (end == std::string_view::npos) return "line " + std::to_string(number) + " is cut short";
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (!split_fields(line, fields)) return "line " + std::to_string(number) + " is damaged";
    if (number == 1) {
      if (fields[0] != kFormat || fields.size() != 3)
        return "it is not a state file of this version";
      // The file's name already depends on both paths; this check also refuses a state file that
      // was copied or renamed to another pair's name.
      if (fields[1] != vdir || fields[2] != notes)
        return "it belongs to the vdir " + fields[1] + " and the notes in " + fields[2];
      continue;
    }
    if (!read_line(fields, state)) return "line " + std::to_string(number) + " is damaged";
  }
  // A file of no bytes is a problem, unlike a missing one, which read_state takes for a first
  // sync.
  if (number == 0) return "it is empty";
  return {};
}

}  // namespace vdir_sync
