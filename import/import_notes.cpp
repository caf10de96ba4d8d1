// The import's run over the update: every input read first, so that one that cannot be read
// stops the import before anything is added; then the notes matched against those already
// there, added, counted, and saved once.
#include "import/import_notes.hpp"

#include <string_view>
#include <unordered_map>

#include "calendars/calendar_notes.hpp"
#include "store/note_store.hpp"

namespace importer {
namespace {

struct Counts {
  int added = 0;
  int already_there = 0;
  int refused = 0;
  int skipped = 0;
};

std::string summary(const Counts& counts, bool dry_run) {
  return std::to_string(counts.added) + (dry_run ? " to add, " : " added, ") +
         std::to_string(counts.already_there) + " already there, " +
         std::to_string(counts.refused) + " refused, " + std::to_string(counts.skipped) +
         " skipped" + (dry_run ? " (a dry run: nothing was written)" : "") + "\n";
}

// The notes as they were before the import, each matching at most one imported note, so that
// a file that holds a note twice gets both back, and a second import adds neither.
class NotesBefore {
 public:
  explicit NotesBefore(const app::NotesUpdate& update) {
    for (int n = 1; n <= update.count(); ++n)
      ++unmatched_[calendars::note_identity(update.note(n))];
  }
  // Whether the note was there, taking the match.
  bool take(const store::NOTE_REC& note) {
    const auto found = unmatched_.find(calendars::note_identity(note));
    if (found == unmatched_.end() || found->second == 0) return false;
    --found->second;
    return true;
  }

 private:
  std::unordered_map<std::string, int> unmatched_;
};

void report(app::ShellOutcome& outcome, Counts& counts, const std::string& name,
            const calendars::ItemReport& item) {
  if (item.verdict == calendars::Verdict::kRefused) ++counts.refused;
  if (item.verdict == calendars::Verdict::kSkipped) ++counts.skipped;
  outcome.err += "agendor9: " + calendars::report_line(name, item) + "\n";
}

}  // namespace

app::ShellOutcome import_notes(app::NotesUpdate& update, const std::vector<Input>& inputs,
                               std::int32_t today, const values::NationalSettings& settings,
                               bool dry_run) {
  app::ShellOutcome outcome;
  std::vector<calendars::CalendarReading> readings;
  for (const Input& input : inputs) {
    readings.push_back(calendars::read_calendar_notes(input.name, input.bytes, today, settings));
    if (!readings.back().failure.empty())
      return {.out = {},
              .err = "agendor9: " + readings.back().failure + "; nothing imported\n",
              .code = kExitNothing};
  }
  NotesBefore before(update);
  Counts counts;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (const calendars::ItemReport& item : readings[i].reports)
      report(outcome, counts, inputs[i].name, item);
    for (const calendars::CalendarNote& note : readings[i].notes) {
      if (before.take(note.record)) {
        ++counts.already_there;
      } else if (update.add(note.record) == 0) {
        report(outcome, counts, inputs[i].name,
               {note.line, calendars::Verdict::kRefused,
                "the list is full (" + std::to_string(store::NoteList::kMaxEntries) + " notes)"});
      } else {
        ++counts.added;
        outcome.out +=
            app::printed_note(note.record, store::stored_day_number(note.record.NOTE_DATE()));
      }
    }
  }
  if (!dry_run && counts.added > 0) {
    const store::SaveOutcome saved = update.save();
    if (!saved.saved)
      return {.out = {},
              .err = outcome.err + saved.message + "agendor9: nothing imported\n",
              .code = kExitNothing};
    outcome.err += saved.message;
  }
  outcome.err += "agendor9: " + summary(counts, dry_run);
  outcome.code = counts.refused + counts.skipped > 0 ? kExitPartly : kExitTaken;
  return outcome;
}

}  // namespace importer
