// The companion program of agendor9 --sync: the command line read again, the vdir found from
// where the user started it, then the notes' directory entered and the sync run.
#include <string>

#include "app/command_line.hpp"
#include "app/working_directory.hpp"
#include "platform/file_system.hpp"
#include "platform/shell_run.hpp"
#include "platform/terminal/system_clock.hpp"
#include "sync/state_file.hpp"
#include "sync/sync_notes.hpp"
#include "values/dates.hpp"
#include "values/national.hpp"
#ifdef AGENDOR9_SAVE_PAUSES
#include "platform/save_pauses/pausing_files.hpp"
#endif

namespace {

int finish(const app::ShellOutcome& outcome) {
  platform::write_standard_error(outcome.err);
  if (std::string failure = platform::write_standard_output(outcome.out); !failure.empty()) {
    platform::write_standard_error("agendor9: cannot write to standard output: " + failure + "\n");
    return outcome.code == vdir_sync::kExitAgreed ? vdir_sync::kExitLeftAlone : outcome.code;
  }
  return outcome.code;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine line = app::parse_command_line(argc, argv);
  if (line.mode != app::Mode::kSync) {
    platform::write_standard_error(app::usage_error_text(
        line.mode == app::Mode::kBadUsage ? line.problem
                                          : "agendor9-sync runs only agendor9 --sync"));
    return vdir_sync::kExitTrouble;
  }
  // Before -C moves the working directory: the vdir is named from where the user is.
  vdir_sync::SyncRequest request{.shown_vdir = line.vdir,
                                 .vdir = platform::absolute_path(line.vdir)};
  if (std::string failure = app::enter_working_directory(line); !failure.empty()) {
    platform::write_standard_error(failure);
    return vdir_sync::kExitTrouble;
  }
  request.notes = platform::absolute_path(".");
  request.state_directory = vdir_sync::state_directory(
      platform::environment_value("XDG_STATE_HOME"), platform::environment_value("HOME"));
  platform::terminal::LocalDate date;
  request.today = values::TODAY(date);
  request.now = platform::utc_now();
  request.version = AGENDOR9_VERSION;
  request.dry_run = line.dry_run;
  const values::NationalSettings settings =
      values::load_national_settings(platform::system_files(), platform::system_environment());
#ifdef AGENDOR9_SAVE_PAUSES
  // The tests' build: with AGENDOR9_SAVE_PAUSE_MARKER set, every step that changes a file waits
  // for the test (see platform/save_pauses/).
  if (const std::string marker = platform::environment_value("AGENDOR9_SAVE_PAUSE_MARKER");
      !marker.empty()) {
    platform::save_pauses::PausingFiles paused(platform::system_files(), marker);
    return finish(vdir_sync::sync_notes(paused, request, settings));
  }
#endif
  return finish(vdir_sync::sync_notes(platform::system_files(), request, settings));
}
