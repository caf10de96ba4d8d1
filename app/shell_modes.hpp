// The modes that run from a shell without a terminal: the notes of the coming days printed one
// a line (--today, --next) and all notes as an iCalendar file (--export-ical), whose events and
// UIDs the notifications and the sync share. They read the data file only, as the screens load
// it at start, and lock, make or write nothing.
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
// in full, as the message for standard error. Besides, for standard error whatever the outcome:
// that the notes of a run closed from outside wait in AGENDO.SAV for the next start of the
// screens, and since when (the data file is read as ever).
// Of a save that was interrupted, the notes are those that the screens' next start keeps, and
// the notice for standard error says so.
struct ReadNotes {
  std::vector<store::NOTE_REC> notes;
  std::string trouble;
  std::string notice;
};
ReadNotes read_notes(platform::FileSystem& files, std::int32_t today);

// The note on its day as --today and --next print it, one line in UTF-8:
// "30/12/2026 MIE PERMANENTE Boda - comentario".
std::string printed_note(const store::NOTE_REC& note, std::int32_t date);

// The notes of today and of the days days after it (0 for today alone), in date order, one a
// line in UTF-8: "30/12/2026 MIE PERMANENTE Boda - comentario"; a permanent note on every day
// of the window it comes back on. Exit code 0 when a note was printed, 1 when none, 2 when the
// file could not be read.
ShellOutcome print_notes(platform::FileSystem& files, platform::SystemDate& date, int days);

// A note that the list would hold at start on day today: as the file holds it, the day that
// holds (0 when it is no day number), the day it falls on next (today or later, as loading
// moves it), and the UID the export gives it, which stays the same from one export to the next
// while its kind, its month and day (its date, when it is due once), its text and its comment
// do (empty for a note without a valid date).
struct IdentifiedNote {
  store::NOTE_REC note;
  std::int32_t stored_day = 0;
  std::int32_t next_day = 0;
  std::string uid;
};
struct IdentifiedNotes {
  std::vector<IdentifiedNote> notes;
  std::string trouble;  // as in ReadNotes
  std::string notice;   // as in ReadNotes
};
IdentifiedNotes identified_notes(platform::FileSystem& files, std::int32_t today);
// The notes as identified_notes gives those it reads, in their order.
std::vector<IdentifiedNote> identify(const std::vector<store::NOTE_REC>& notes,
                                     std::int32_t today);
// The event of a note (one with a valid date) as --export-ical writes it, its display alarm
// at 09:00 of its day unless alarms is false.
CalendarEvent event_of(const IdentifiedNote& known, bool alarms);

// A digest of the bytes (FNV-1a, as 16 hexadecimal digits): of a note's identity in its UID,
// and of what a sync compares.
std::string digest_text(std::string_view bytes);

// The field in UTF-8 without its trailing blanks.
std::string shown(std::string_view cp437);

// Every note that the list would hold at start, as an iCalendar file: a one-time note on its
// day, a permanent one from the day the file holds on, every year; each with its display alarm
// at 09:00 of its day unless alarms is false. A note whose date is no day number is left out and
// named on standard error. Exit code 0, or 2 when the file could not be read.
ShellOutcome export_notes(platform::FileSystem& files, platform::SystemDate& date,
                          const platform::UtcTime& now, std::string_view version, bool alarms);

}  // namespace app
