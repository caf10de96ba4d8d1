// The mode in its order: the notes read as the other modes that only read them read them, the
// state file locked and read, only then the bus, and only when something is to be sent; the
// state written once at the end with every occurrence that the service took.
#include "notify/notify_mode.hpp"

#include <algorithm>
#include <vector>

#include "notify/desktop_notes.hpp"
#include "notify/state_file.hpp"
#include "values/dates.hpp"
#include "values/national.hpp"

namespace notify {
namespace {

app::ShellOutcome trouble(std::string message, int code = app::kExitTrouble) {
  return {.out = {}, .err = std::move(message), .code = code};
}

// The notes whose next day lies from today to days after it, in the order of their days (notes
// of one day in the list's order), less those the record holds unless again.
std::vector<const app::IdentifiedNote*> due_notes(const app::IdentifiedNotes& identified,
                                                  std::int32_t today, int days, bool again,
                                                  const NotifiedRecord& record) {
  std::vector<const app::IdentifiedNote*> due;
  for (const app::IdentifiedNote& note : identified.notes) {
    if (note.uid.empty() || note.next_day < today || note.next_day > today + days) continue;
    if (!again && record.holds(note.next_day, note.uid)) continue;
    due.push_back(&note);
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const auto* a, const auto* b) { return a->next_day < b->next_day; });
  return due;
}

app::ShellOutcome notify_identified(const NotifyWorld& world,
                                    const app::IdentifiedNotes& identified, std::int32_t today,
                                    int days, bool again) {
  if (!identified.trouble.empty()) return trouble(identified.trouble);

  const std::string directory = state_directory(world.environment);
  if (directory.empty())
    return trouble(
        "agendor9: cannot keep what was notified: neither XDG_STATE_HOME nor HOME names a "
        "directory\n");
  StateFile state(world.files, directory);
  std::string message;
  switch (state.open(message)) {
    case StateFile::Opened::kOpen:
      break;
    case StateFile::Opened::kBusy:
      return trouble(message, app::kExitNothing);
    case StateFile::Opened::kTrouble:
      return trouble(message);
  }
  NotifiedRecord record;
  if (std::string failure = state.read(record); !failure.empty()) return trouble(failure);
  const NotifiedRecord as_read = record;
  record.forget_before(today);

  app::ShellOutcome outcome{.out = {}, .err = identified.notice, .code = app::kExitNothing};
  const auto due = due_notes(identified, today, days, again, record);
  if (!due.empty()) {
    const platform::ServiceAnswer service = world.service.capabilities();
    if (!service.trouble.empty())
      return trouble("agendor9: " + service.trouble + "; nothing was notified\n", kExitNoService);
    const values::NationalSettings settings =
        values::load_national_settings(world.files, world.environment);
    for (const app::IdentifiedNote* note : due) {
      const platform::ServiceAnswer answer =
          world.service.notify(notification_of(*note, today, settings, service.body_markup));
      if (!answer.trouble.empty()) {
        outcome.err += "agendor9: " + answer.trouble + "; the notes not notified are tried again " +
                       "at the next run\n";
        outcome.code = kExitNoService;
        break;
      }
      record.add(note->next_day, note->uid);
      outcome.code = app::kExitPrinted;
    }
  }
  if (record == as_read) return outcome;
  if (std::string failure = state.write(record); !failure.empty()) {
    outcome.err += failure;
    if (outcome.code != kExitNoService) outcome.code = app::kExitTrouble;
  }
  return outcome;
}

}  // namespace

app::ShellOutcome notify_notes(const NotifyWorld& world, int days, bool again) {
  const std::int32_t today = values::TODAY(world.date);
  // Only the notes of the days asked for are kept from the reading.
  const app::IdentifiedNotes identified =
      app::identified_notes(world.files, today, [today, days](const app::IdentifiedNote& note) {
        return !note.uid.empty() && note.next_day >= today && note.next_day <= today + days;
      });
  app::ShellOutcome outcome = notify_identified(world, identified, today, days, again);
  // Kept notes of an interrupted run wait for the screens, whatever came of the notifications.
  outcome.err.insert(0, identified.notice);
  return outcome;
}

}  // namespace notify
