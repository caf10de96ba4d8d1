// The modes that run from a shell without a terminal: the notes of the coming days printed one
// a line (--today, --next) and all notes as an iCalendar file (--export-ical), whose events the
// sync writes too. They read the data file only, as the screens load it at start, and lock,
// make or write nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/icalendar.hpp"
#include "platform/file_system.hpp"
#include "platform/machine.hpp"
#include "platform/shell_run.hpp"
#include "store/note_rec.hpp"

namespace app {

// Exit codes of the printing modes.
inline constexpr int kExitPrinted = 0;
inline constexpr int kExitNothing = 1;
inline constexpr int kExitTrouble = 2;

// What a mode gives: its standard output, its message for standard error, its exit code.
struct ShellOutcome {
  std::string out;
  std::string err;
  int code = kExitPrinted;
};

// The notes of the data file in the working directory as the screens load them on day today
// (store::kNoDay: as the file holds them), in their order; or why the file could not be read
// in full, as the message for standard error.
struct ReadNotes {
  std::vector<store::NOTE_REC> notes;
  std::string trouble;
};
ReadNotes read_notes(platform::FileSystem& files, std::int32_t today);

// The note on its day as --today and --next print it, one line in UTF-8:
// "30/12/2026 MIE PERMANENTE Boda - comentario".
std::string printed_note(const store::NOTE_REC& note, std::int32_t date);

// The notes of today and of the days days after it (0 for today alone), in date order, one a
// line in UTF-8: "30/12/2026 MIE PERMANENTE Boda - comentario". Exit code 0 when a note was
// printed, 1 when none, 2 when the file could not be read.
ShellOutcome print_notes(platform::FileSystem& files, platform::SystemDate& date, int days);

// A digest of the bytes (FNV-1a, as 16 hexadecimal digits): of a note's identity in its UID,
// and of what a sync compares.
std::string digest_text(std::string_view bytes);

// The events of the notes as --export-ical writes them, each with the index of its note, in the
// notes' order: a one-time note on its day, a permanent one from the day it holds on, every
// year. A note's UID stays the same from one export to the next while its kind, its month and
// day (its date, when it is due once), its text and its comment do; equal notes are told apart
// by their place among the equal ones. A note that loading on day today drops is left out, and
// so is one whose date is no day number, named in left_out (a line each, for standard error).
struct NoteEvent {
  std::size_t note = 0;
  CalendarEvent event;
};
struct NoteEvents {
  std::vector<NoteEvent> events;
  std::string left_out;
};
NoteEvents note_events(const std::vector<store::NOTE_REC>& notes, std::int32_t today);

// Every note that the list would hold at start, as an iCalendar file: the events of
// note_events for the notes as the file holds them, with those left out named on standard
// error. Exit code 0, or 2 when the file could not be read.
ShellOutcome export_notes(platform::FileSystem& files, platform::SystemDate& date,
                          const platform::UtcTime& now, std::string_view version);

}  // namespace app
