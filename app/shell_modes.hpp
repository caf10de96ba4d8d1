// The modes that run from a shell without a terminal: the notes of the coming days printed one
// a line (--today, --next) and all notes as an iCalendar file (--export-ical), whose events and
// UIDs the notifications and the sync share. They read the data file only, through the loading
// of the screens' start, and lock, make or write nothing; they write their output in blocks as
// it is made, never holding it whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/icalendar.hpp"
#include "platform/file_system.hpp"
#include "platform/machine.hpp"
#include "platform/read_only_files.hpp"
#include "platform/shell_run.hpp"
#include "store/note_store.hpp"

namespace app {

// Exit codes of the printing modes.
inline constexpr int kExitPrinted = 0;
inline constexpr int kExitNothing = 1;
inline constexpr int kExitTrouble = 2;
// Standard output could not be written (1 means "no notes" to a script).
inline constexpr int kExitOutputFailed = kExitTrouble;

// What a mode that writes little gives: its standard output, its message for standard error,
// its exit code.
struct ShellOutcome {
  std::string out;
  std::string err;
  int code = kExitPrinted;
};

// Where a mode writes as it goes.
struct ShellStreams {
  // Writes a block of standard output; empty, or the system's reason it could not.
  std::function<std::string(std::string_view bytes)> out;
  // Writes a message on standard error.
  std::function<void(std::string_view message)> err;
};

// The message for standard error when standard output could not be written.
std::string output_failure_text(std::string_view reason);

// The notes of the data file in the working directory, loaded by the screens' own loading on
// day today (store::kNoDay: as the file holds them) through file services that change nothing;
// the list holds each note once, as the screens' list does, and is read note by note.
class ReadOnlyNotes {
 public:
  ReadOnlyNotes(platform::FileSystem& files, std::int32_t today);
  ReadOnlyNotes(const ReadOnlyNotes&) = delete;
  ReadOnlyNotes& operator=(const ReadOnlyNotes&) = delete;

  // Why the file could not be read in full, as the message for standard error (the list then
  // holds only what was read before); empty when it was read.
  const std::string& trouble() const { return trouble_; }
  // For standard error whatever the outcome: that the notes of a run closed from outside wait in
  // AGENDO.SAV for the next start of the screens, and since when (the data file is read as
  // ever); empty when none wait.
  const std::string& notice() const { return notice_; }
  const store::NoteList& list() const { return store_.NOTE_LIST; }

 private:
  platform::ReadOnlyFiles files_;
  store::NoteStore store_;
  std::string trouble_;
  std::string notice_;
};

// A note that the list would hold at start on day today: as the file holds it, the day that
// holds (0 when it is no day number), the day it falls on next (today or later, as loading
// moves it), and the UID the export gives it, which stays the same from one export to the next
// while its kind, its month and day (its date, when it is due once), its text and its comment
// do (empty for a note without a valid date).
struct IdentifiedNote {
  store::NOTE_REC note;
  std::int32_t stored_day = 0;
  platform::CivilDate stored_date;  // the day that holds as year, month and day
  std::int32_t next_day = 0;
  std::string uid;
};
// Gives each, in the list's order, every note that the list would hold at start on day today,
// with its characters up to the last non-blank one as the list keeps them (the rest of the
// note is blank): one note at a time, valid for the call, so that no copy of every note is made.
// The notes are those of ReadOnlyNotes loaded as the file holds them (store::kNoDay).
using EachNote = std::function<void(const IdentifiedNote& note, std::string_view kept)>;
void for_each_identified_note(const ReadOnlyNotes& notes, std::int32_t today, const EachNote& each);
// The notes that for_each_identified_note gives and wanted takes, kept in the list's order; or
// why the file could not be read in full (no note then); and the notice of ReadOnlyNotes.
struct IdentifiedNotes {
  std::vector<IdentifiedNote> notes;
  std::string trouble;
  std::string notice;
};
IdentifiedNotes identified_notes(platform::FileSystem& files, std::int32_t today,
                                 const std::function<bool(const IdentifiedNote&)>& wanted);
// The notes, records in the list's order, identified as for_each_identified_note identifies
// those of the data file (those that loading drops left out).
std::vector<IdentifiedNote> identify(const std::vector<store::NOTE_REC>& notes, std::int32_t today);
// The event of a note (one with a valid date) as --export-ical writes it, its display alarm
// at 09:00 of its day unless alarms is false.
CalendarEvent event_of(const IdentifiedNote& known, bool alarms);

// A digest of the bytes (FNV-1a, as 16 hexadecimal digits): of a note's identity in its UID,
// and of what a sync compares.
std::string digest_text(std::string_view bytes);

// The field in UTF-8 without its trailing blanks.
std::string shown(std::string_view cp437);

// The note on its day as --today and --next print it, one line in UTF-8:
// "30/12/2026 MIE PERMANENTE Boda - comentario".
std::string printed_note(const store::NOTE_REC& note, std::int32_t date);

// The notes of today and of the days days after it (0 for today alone), in date order, one a
// line in UTF-8: "30/12/2026 MIE PERMANENTE Boda - comentario"; a permanent note on every day
// of the window it comes back on. Exit code 0 when a note was printed, 1 when none, 2 when the
// file could not be read or standard output failed.
int print_notes(platform::FileSystem& files, platform::SystemDate& date, int days,
                const ShellStreams& streams);

// Every note that the list would hold at start, as an iCalendar file: a one-time note on its
// day, a permanent one from the day the file holds on, every year; each with its display alarm
// at 09:00 of its day unless alarms is false, and its UID (see IdentifiedNote). A note whose date
// is no day number is left out and named on standard error. Exit code 0, or 2 when the file
// could not be read or standard output failed.
int export_notes(platform::FileSystem& files, platform::SystemDate& date,
                 const platform::UtcTime& now, std::string_view version, bool alarms,
                 const ShellStreams& streams);

}  // namespace app
