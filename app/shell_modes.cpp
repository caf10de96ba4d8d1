// The modes without terminal over the start-up's own loading, opened for reading only: the same
// notes the list would show, permanent ones moved to their next day and past one-time ones left
// out; for the export, the notes as the file holds them, less those that loading drops.
#include "app/shell_modes.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "app/icalendar.hpp"
#include "platform/cp437.hpp"
#include "platform/local_time.hpp"
#include "platform/read_only_files.hpp"
#include "store/note_store.hpp"
#include "values/dates.hpp"
#include "values/values.hpp"

namespace app {
namespace {

constexpr std::string_view kPermanent = "PERMANENTE";
constexpr std::string_view kOnce = "SOLO 1 VEZ";

std::string day_month_year(std::int32_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", static_cast<int>(values::DAY(date)),
                static_cast<int>(values::MONTH(date)), static_cast<int>(values::YEAR(date)));
  return text;
}

// What makes a note the same note from one export to the next: its kind, the day it comes back
// on (month and day for a permanent note, whose year moves on at every save), its text and its
// comment, without trailing blanks.
std::string identity(const store::NOTE_REC& note, std::int32_t date) {
  const int month = static_cast<int>(values::MONTH(date));
  const int day_of_month = static_cast<int>(values::DAY(date));
  char day[32];
  if (note.NOTE_KIND()[0] == 'S')
    std::snprintf(day, sizeof day, "S%04d%02d%02d", static_cast<int>(values::YEAR(date)), month,
                  day_of_month);
  else
    std::snprintf(day, sizeof day, "P%02d%02d", month, day_of_month);
  std::string key = day;
  key += '\0';
  key += values::CLIP(note.NOTE_TEXT());
  key += '\0';
  key += values::CLIP(note.NOTE_COMMENT());
  return key;
}

// "agendor9: AGENDO.SAV holds the notes of a run interrupted on 30/12/2026 at 18:45; ..."
std::string interrupted_run_notice(const platform::FileStatus& kept) {
  const platform::LocalTime at = platform::local_time_of(kept.modified_ns);
  char when[64];
  std::snprintf(when, sizeof when, "%02d/%02d/%04d at %02d:%02d", at.date.day, at.date.month,
                at.date.year, at.hour, at.minute);
  const std::string name = store::clipped(store::kInterruptedFileName);
  return "agendor9: " + name + " holds the notes of a run interrupted on " + when +
         "; the next start of agendor9 on a terminal offers to take them\n";
}

}  // namespace

std::string printed_note(const store::NOTE_REC& note, std::int32_t date) {
  std::string line = day_month_year(date);
  line += ' ';
  line += store::day_name(date);
  line += ' ';
  line += note.NOTE_KIND()[0] == 'S' ? kOnce : kPermanent;
  if (std::string text = shown(note.NOTE_TEXT()); !text.empty()) {
    line += ' ';
    line += text;
  }
  if (std::string comment = shown(note.NOTE_COMMENT()); !comment.empty()) {
    line += " - ";
    line += comment;
  }
  line += '\n';
  return line;
}

ReadNotes read_notes(platform::FileSystem& files, std::int32_t today) {
  ReadNotes read;
  // The store that only reads, over file services that refuse every change besides.
  platform::ReadOnlyFiles read_only(files);
  store::NoteStore store(read_only, ".", store::Access::kReadOnly);
  // Where the screens would show the stop box, the file was not read in full: the first reason
  // is the message, and nothing is printed.
  store.LOAD_NOTES(
      today, [](store::DataFile&, const store::NOTE_REC&) {},
      [&read, &store](std::string_view error_text) {
        if (!read.trouble.empty()) return;
        read.trouble = "agendor9: cannot read ";
        read.trouble += store::clipped(store.DATA_NAME);
        read.trouble += ": ";
        read.trouble += error_text;
        read.trouble += '\n';
      });
  for (int n = 1; n <= store.NOTE_LIST.LIST_COUNT(); ++n)
    read.notes.push_back(store.NOTE_LIST.entry(n));
  if (store.interrupted_save_waits() && read.trouble.empty())
    read.notice = "agendor9: a save of " + store::clipped(store.DATA_NAME) +
                  " was interrupted; the notes are read as the next start of the screens will "
                  "keep them\n";
  if (const std::optional<platform::FileStatus> kept = store.interrupted_run())
    read.notice += interrupted_run_notice(*kept);
  return read;
}

ShellOutcome print_notes(platform::FileSystem& files, platform::SystemDate& date, int days) {
  const std::int32_t today = values::TODAY(date);
  const std::int32_t last = today + days;
  ReadNotes read = read_notes(files, today);
  if (!read.trouble.empty())
    return {.out = {}, .err = read.notice + read.trouble, .code = kExitTrouble};
  // Each day a note falls on in the window: a permanent note on its next anniversary and, in a
  // window of a year, on the one after it too (as loading would move it on that day). A note
  // whose date is no day number falls on no day.
  struct Occurrence {
    std::int32_t day;
    const store::NOTE_REC* note;
  };
  std::vector<Occurrence> occurrences;
  for (const store::NOTE_REC& note : read.notes) {
    std::int32_t day = store::stored_day_number(note.NOTE_DATE());
    if (day < today || day > last) continue;
    occurrences.push_back({day, &note});
    if (note.NOTE_KIND()[0] == 'S') continue;
    store::NOTE_REC later = note;
    for (;;) {
      store::age(later, day + 1);
      const std::int32_t next = store::stored_day_number(std::as_const(later).NOTE_DATE());
      if (next <= day || next > last) break;
      occurrences.push_back({next, &note});
      day = next;
    }
  }
  // In date order; on one day the notes keep the list's order.
  std::stable_sort(occurrences.begin(), occurrences.end(),
                   [](const Occurrence& a, const Occurrence& b) { return a.day < b.day; });
  ShellOutcome outcome{.out = {}, .err = read.notice, .code = kExitPrinted};
  for (const Occurrence& occurrence : occurrences)
    outcome.out += printed_note(*occurrence.note, occurrence.day);
  outcome.code = outcome.out.empty() ? kExitNothing : kExitPrinted;
  return outcome;
}

std::string shown(std::string_view cp437) {
  std::string text = platform::cp437_to_utf8(cp437);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string digest_text(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::vector<IdentifiedNote> identify(const std::vector<store::NOTE_REC>& notes,
                                     std::int32_t today) {
  std::vector<IdentifiedNote> identified;
  // Equal notes are told apart by their place among the equal ones.
  std::map<std::string, int> seen;
  for (const store::NOTE_REC& note : notes) {
    store::NOTE_REC aged = note;
    if (store::age(aged, today) == store::Fate::kDrop) continue;
    IdentifiedNote& known = identified.emplace_back();
    known.note = note;
    known.stored_day = store::stored_day_number(note.NOTE_DATE());
    known.next_day = store::stored_day_number(std::as_const(aged).NOTE_DATE());
    if (known.stored_day == 0) continue;
    const std::string key = identity(note, known.stored_day);
    known.uid = digest_text(key) + "-" + std::to_string(++seen[key]) + "@agendor9";
  }
  return identified;
}

IdentifiedNotes identified_notes(platform::FileSystem& files, std::int32_t today) {
  // As the file holds them, so that a permanent note keeps the day it was set on (29 February
  // stays 29 February); each is then aged as loading would, to leave out what it drops.
  ReadNotes read = read_notes(files, store::kNoDay);
  IdentifiedNotes identified{
      .notes = {}, .trouble = std::move(read.trouble), .notice = std::move(read.notice)};
  if (identified.trouble.empty()) identified.notes = identify(read.notes, today);
  return identified;
}

CalendarEvent event_of(const IdentifiedNote& known, bool alarms) {
  return {.start = known.stored_day,
          .yearly = known.note.NOTE_KIND()[0] != 'S',
          .summary = shown(known.note.NOTE_TEXT()),
          .description = shown(known.note.NOTE_COMMENT()),
          .uid = known.uid,
          .alarm = alarms};
}

ShellOutcome export_notes(platform::FileSystem& files, platform::SystemDate& date,
                          const platform::UtcTime& now, std::string_view version, bool alarms) {
  IdentifiedNotes identified = identified_notes(files, values::TODAY(date));
  if (!identified.trouble.empty())
    return {.out = {}, .err = identified.notice + identified.trouble, .code = kExitTrouble};
  ShellOutcome outcome{.out = {}, .err = identified.notice, .code = kExitPrinted};
  std::vector<CalendarEvent> events;
  for (const IdentifiedNote& known : identified.notes) {
    if (known.stored_day == 0) {
      outcome.err +=
          "agendor9: a note without a valid date is left out: " + shown(known.note.all()) + "\n";
      continue;
    }
    events.push_back(event_of(known, alarms));
  }
  outcome.out = icalendar(events, now, version);
  return outcome;
}

}  // namespace app
