// From occasions to records: the day a note starts on, its fields in code page 437, and the
// ageing that loading would give it.
#include "calendars/calendar_notes.hpp"

#include <algorithm>
#include <utility>

#include "calendars/field_text.hpp"
#include "calendars/icalendar_reader.hpp"
#include "calendars/vcard_reader.hpp"
#include "platform/cp437.hpp"
#include "store/note_store.hpp"
#include "values/dates.hpp"
#include "values/pictures.hpp"
#include "values/values.hpp"

namespace calendars {
namespace {

// The largest day number that the five characters of NOTE_DATE hold (11 October 2074).
constexpr std::int32_t kLargestStoredDate = 99999;
constexpr std::size_t kTextWidth = 38;

enum class InputKind { kICalendar, kVCard, kNeither };

// The kind of the input by its first line that is not blank (a UTF-8 byte-order mark before it
// aside).
InputKind kind_of(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return InputKind::kNeither;
  std::string line(bytes.substr(first, bytes.find('\n', first) - first));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  for (char& c : line)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (line == "BEGIN:VCALENDAR") return InputKind::kICalendar;
  if (line == "BEGIN:VCARD") return InputKind::kVCard;
  return InputKind::kNeither;
}

// Why the input is no text to read; empty when it is one.
std::string not_text(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return "is in UTF-16; convert it to UTF-8 first (iconv -f UTF-16 -t UTF-8)";
  if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
    return "holds a NUL byte on line " +
           std::to_string(std::count(bytes.begin(), bytes.begin() + static_cast<long>(nul), '\n') +
                          1) +
           ": not a text file";
  return {};
}

bool is_leap(int year) {
  return values::valid_date(2, 29, year);
}

// The day a note of the occasion starts on: its own day, or for a yearly occasion whose year is
// not given (or lies before the data file's first year) the day of this year, 29 February that
// of the last leap year; 0 when a one-time occasion lies after the data file's last year; -1
// when it lies before its first (a past day).
std::int32_t start_day(const Occasion& occasion, std::int32_t today) {
  const bool own_year = occasion.year >= 1801 && occasion.year <= 2099;
  if (own_year) return values::DATE(occasion.month, occasion.day, occasion.year);
  if (!occasion.yearly) return occasion.year < 1801 ? -1 : 0;
  if (occasion.year > 2099) return 0;
  int year = values::YEAR(today);
  if (occasion.month == 2 && occasion.day == 29)
    while (!is_leap(year))
      --year;
  return values::DATE(occasion.month, occasion.day, year);
}

std::string quoted(std::string_view utf8) {
  return "\"" + std::string(utf8) + "\"";
}

std::string shown(std::string_view cp437) {
  return platform::cp437_to_utf8(cp437);
}

std::string iso_date(std::int32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(values::YEAR(day)),
                static_cast<int>(values::MONTH(day)), static_cast<int>(values::DAY(day)));
  return text;
}

// The occasion as a note, or its report.
void add_note(const Occasion& occasion, std::int32_t today,
              const values::NationalSettings& settings, CalendarReading& reading) {
  const auto report = [&](Verdict verdict, const std::string& reason) {
    reading.reports.push_back(
        {occasion.line, verdict,
         (occasion.text.empty() ? "an event" : quoted(occasion.text)) + ": " + reason});
  };
  // Any year will do to check the month and the day: 2000 has a 29 February.
  if (!values::valid_date(occasion.month, occasion.day, 2000))
    return report(Verdict::kRefused, "its start is not a date");
  const std::int32_t start = start_day(occasion, today);
  if (start < 0) return report(Verdict::kSkipped, "a one-time event of a past day");
  if (start == 0 || start > kLargestStoredDate)
    return report(Verdict::kRefused,
                  "it falls after 11 October 2074, the last day the data file holds");
  CalendarNote note{.line = occasion.line, .record = {}};
  store::NOTE_REC& record = note.record;
  values::assign(record.NOTE_DATE(), start);
  values::assign(record.NOTE_KIND(), occasion.yearly ? "P" : "S");
  // The list's date text, as the note form makes it: "DEC 25," a blank and the day name.
  values::assign(record.NOTE_DAY(),
                 values::SUB(values::FORMAT(start, values::kDatePicture11, settings), 1, 7) + " " +
                     std::string(store::day_name(start)));
  const FieldText text = to_field(occasion.text, kTextWidth);
  const FieldText comment = to_field(occasion.comment, kTextWidth);
  values::assign(record.NOTE_TEXT(), text.cp437);
  values::assign(record.NOTE_COMMENT(), comment.cp437);
  if (store::age(record, today) == store::Fate::kDrop)
    return report(Verdict::kSkipped, "a one-time event of a past day (" + iso_date(start) + ")");
  std::vector<std::string> changes;
  if (text.changed) changes.push_back("its text is kept as " + quoted(shown(text.cp437)));
  if (comment.changed) changes.push_back("its comment is kept as " + quoted(shown(comment.cp437)));
  if (!occasion.day_change.empty()) changes.push_back(occasion.day_change);
  if (!changes.empty()) {
    std::string reason;
    for (const std::string& change : changes)
      reason += (reason.empty() ? "" : "; ") + change;
    report(Verdict::kChanged, reason);
  }
  reading.notes.push_back(note);
}

}  // namespace

CalendarReading read_calendar_notes(std::string_view name, std::string_view bytes,
                                    std::int32_t today, const values::NationalSettings& settings) {
  CalendarReading reading;
  const auto fail = [&](const std::string& why) {
    reading.failure = std::string(name) + " " + why;
    return reading;
  };
  if (std::string why = not_text(bytes); !why.empty()) return fail(why);
  const InputKind kind = kind_of(bytes);
  if (kind == InputKind::kNeither)
    return fail("is neither an iCalendar file (BEGIN:VCALENDAR) nor a vCard file (BEGIN:VCARD)");
  Occasions occasions =
      kind == InputKind::kICalendar ? read_icalendar_occasions(bytes) : read_vcard_occasions(bytes);
  if (!occasions.failure.empty()) return fail("cannot be read: " + occasions.failure);
  reading.reports = std::move(occasions.reports);
  for (const Occasion& occasion : occasions.occasions)
    add_note(occasion, today, settings, reading);
  std::stable_sort(reading.reports.begin(), reading.reports.end(),
                   [](const ItemReport& a, const ItemReport& b) { return a.line < b.line; });
  return reading;
}

std::string report_line(std::string_view name, const ItemReport& report) {
  std::string line(name);
  if (report.line > 0) line += ":" + std::to_string(report.line);
  line += report.verdict == Verdict::kRefused   ? ": refused: "
          : report.verdict == Verdict::kSkipped ? ": skipped: "
                                                : ": changed: ";
  line += report.reason;
  return line;
}

bool same_note(const store::NOTE_REC& a, const store::NOTE_REC& b) {
  return note_identity(a) == note_identity(b);
}

std::string note_identity(const store::NOTE_REC& note) {
  std::string identity(note.NOTE_DATE());
  identity += note.NOTE_KIND() == "S" ? 'S' : 'P';
  identity += values::CLIP(note.NOTE_TEXT());
  return identity;
}

}  // namespace calendars
