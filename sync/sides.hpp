// The two sides of a sync as the reconciliation compares them: a note of the list by its event
// as the export writes it, and a file of the vdir by what the import's rules make of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/icalendar.hpp"
#include "calendars/calendar_notes.hpp"
#include "store/note_rec.hpp"
#include "sync/reconcile.hpp"
#include "values/national.hpp"

namespace vdir_sync {

// A note's event as --export-ical writes it, its alarm too, with the index of its note.
struct NoteEvent {
  std::size_t note = 0;
  app::CalendarEvent event;
};
// The events of the notes (loaded on day today), in their order; a note without a valid date
// has none.
std::vector<NoteEvent> note_events(const std::vector<store::NOTE_REC>& notes, std::int32_t today);

// All that the note holds for the sync: the import's identity of the note (the key of its rule
// of the same note, calendars::note_identity) and the comment.
std::string content_key(const store::NOTE_REC& note);

// The note of the record whose event the export writes so: its identity is the event's UID,
// and its digest that of the event with the year of a yearly one's first day left aside, since
// the list moves that on every year.
NoteSide note_side(const store::NOTE_REC& note, const app::CalendarEvent& event);

// A file of the vdir as it was read: its side, the note it makes (for Reading::kNote), and
// what is said about it (why it is left alone; how its note was changed on the way in).
struct ReadFile {
  FileSide side;
  store::NOTE_REC note;
  std::string left_alone_reason = {};
  std::vector<calendars::ItemReport> changes = {};
};

// The file of that name (shown as shown_name) with those bytes, or with the reason they could
// not be read, on day today.
ReadFile read_file(const std::string& name, std::string_view shown_name, std::string_view bytes,
                   std::string_view read_failure, std::int32_t today,
                   const values::NationalSettings& settings);

// The UID of the first event of an iCalendar text, as libical reads it; empty when it has none.
std::string event_uid(std::string_view bytes);

}  // namespace vdir_sync
