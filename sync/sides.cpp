// The sides: a note's identity, digest and key; a file's UID, digest and what it makes by the
// import's rules, one note or none.
#include "sync/sides.hpp"

#include <libical/ical.h>

#include <memory>

#include "app/shell_modes.hpp"
#include "values/dates.hpp"
#include "values/values.hpp"

namespace vdir_sync {
namespace {

// The year that stands for every year in a yearly event's digest: a leap one, so that 29
// February keeps its day.
constexpr std::int32_t kEveryYear = 2000;

std::string joined(const std::vector<calendars::ItemReport>& reports, calendars::Verdict verdict) {
  std::string reasons;
  for (const calendars::ItemReport& report : reports)
    if (report.verdict == verdict) reasons += (reasons.empty() ? "" : "; ") + report.reason;
  return reasons;
}

void sort_out(ReadFile& file, calendars::CalendarReading& reading) {
  if (!reading.failure.empty()) {
    file.side.reading = Reading::kNoNote;
    file.left_alone_reason = reading.failure;
    return;
  }
  if (reading.notes.size() > 1) {
    file.side.reading = Reading::kNoNote;
    file.left_alone_reason = "it holds " + std::to_string(reading.notes.size()) +
                             " events, and the sync takes one a file";
    return;
  }
  if (reading.notes.empty()) {
    // An event of a past day, a task, a cancelled event: nothing for the notes, nothing to say.
    const std::string refused = joined(reading.reports, calendars::Verdict::kRefused);
    file.side.reading = refused.empty() ? Reading::kSkipped : Reading::kNoNote;
    file.left_alone_reason = refused;
    return;
  }
  file.side.reading = Reading::kNote;
  file.note = reading.notes.front().record;
  file.side.same_note = calendars::note_identity(file.note);
  file.side.content = content_key(file.note);
  for (calendars::ItemReport& report : reading.reports)
    if (report.verdict == calendars::Verdict::kChanged) file.changes.push_back(std::move(report));
}

}  // namespace

std::vector<NoteEvent> note_events(const std::vector<store::NOTE_REC>& notes, std::int32_t today) {
  std::vector<NoteEvent> events;
  std::size_t n = 0;
  for (const app::IdentifiedNote& known : app::identify(notes, today)) {
    // Those that loading drops are left out: the next of the notes is this one's.
    while (notes[n] != known.note)
      ++n;
    if (!known.uid.empty()) events.push_back({.note = n, .event = app::event_of(known, true)});
    ++n;
  }
  return events;
}

std::string content_key(const store::NOTE_REC& note) {
  std::string key = calendars::note_identity(note);
  key += '\0';
  key += values::CLIP(note.NOTE_COMMENT());
  return key;
}

NoteSide note_side(const store::NOTE_REC& note, const app::CalendarEvent& event) {
  app::CalendarEvent every_year = event;
  if (event.yearly)
    every_year.start =
        values::DATE(values::MONTH(event.start), values::DAY(event.start), kEveryYear);
  const bool once = note.NOTE_KIND() == "S";
  return {.identity = event.uid,
          .digest = app::digest_text(app::icalendar({every_year}, platform::UtcTime{}, "")),
          .same_note = calendars::note_identity(note),
          .content = content_key(note),
          .due_once = once ? event.start : 0};
}

ReadFile read_file(const std::string& name, std::string_view shown_name, std::string_view bytes,
                   std::string_view read_failure, std::int32_t today,
                   const values::NationalSettings& settings) {
  ReadFile file{.side = {.name = name}, .note = {}};
  if (!read_failure.empty()) {
    // Named once while it cannot be read, and again once it can.
    file.side.reading = Reading::kNoNote;
    file.left_alone_reason = "it cannot be read: " + std::string(read_failure);
    return file;
  }
  file.side.digest = app::digest_text(bytes);
  file.side.uid = event_uid(bytes);
  calendars::CalendarReading reading =
      calendars::read_calendar_notes(shown_name, bytes, today, settings);
  sort_out(file, reading);
  return file;
}

std::string event_uid(std::string_view bytes) {
  const std::string text(bytes);
  const std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> root(
      icalparser_parse_string(text.c_str()), &icalcomponent_free);
  if (!root) return {};
  icalcomponent* event = icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT
                             ? root.get()
                             : icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
  const char* uid = event != nullptr ? icalcomponent_get_uid(event) : nullptr;
  return uid != nullptr ? uid : "";
}

}  // namespace vdir_sync
