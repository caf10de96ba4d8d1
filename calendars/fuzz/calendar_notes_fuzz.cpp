// libFuzzer target for the reading of calendars and address books: any byte string, after a
// first byte that chooses the start it is given (BEGIN:VCARD, BEGIN:VCALENDAR, or none), read
// as one input on a day of the data file's range. The reading must end, give records that the
// data file can hold (a five-digit day on or after today, kind S or P, no control character,
// texts within their fields), name only lines of the input (or none), and give the same again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calendars/calendar_notes.hpp"
#include "values/dates.hpp"

namespace {

// A finding names the check it broke.
void require(bool condition, const char* check) {
  if (condition) return;
  std::fprintf(stderr, "calendar_notes_fuzz: %s\n", check);
  std::abort();
}

void check_record(const store::NOTE_REC& record, std::int32_t today) {
  const int day = store::five_digit_day(record.NOTE_DATE());
  require(day >= today && day <= 99999, "a date of five digits, on or after today");
  require(record.NOTE_KIND() == "S" || record.NOTE_KIND() == "P", "kind S or P");
  for (char c : record.all())
    require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  constexpr std::string_view kStarts[] = {"BEGIN:VCARD\r\n", "BEGIN:VCALENDAR\r\n", ""};
  std::string bytes(kStarts[data[0] % 3]);
  // Today from the first day of five digits (1828) to the last that leaves a year before the
  // data file's end.
  const auto offset = static_cast<std::int32_t>((data[1] << 8 | data[2]) % 89000);
  const std::int32_t today = 10000 + offset;
  bytes.append(reinterpret_cast<const char*>(data) + 3, size - 3);

  const calendars::CalendarReading reading = calendars::read_calendar_notes("in", bytes, today);
  const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') + 1);
  for (const calendars::CalendarNote& note : reading.notes) {
    // 0 where a damaged input leaves libical's components and the BEGIN lines apart.
    require(note.line >= 0 && note.line <= lines, "a note's line in the input");
    check_record(note.record, today);
  }
  for (const calendars::ItemReport& report : reading.reports)
    require(report.line >= 0 && report.line <= lines && !report.reason.empty(),
            "a report's line in the input, and its reason");
  require(reading.failure.empty() || (reading.notes.empty() && reading.reports.empty()),
          "nothing taken from an input that fails");

  const calendars::CalendarReading again = calendars::read_calendar_notes("in", bytes, today);
  require(again.notes.size() == reading.notes.size() &&
              again.reports.size() == reading.reports.size() && again.failure == reading.failure,
          "the same reading again");
  for (std::size_t i = 0; i < reading.notes.size(); ++i)
    require(again.notes[i].record == reading.notes[i].record, "the same records again");
  return 0;
}
