// The notification program, which agendor9 --notify becomes: the same command line read again,
// the same working directory entered, then the mode over the system's files and clock and the
// session bus. It links the bus library, which the screens' program never loads.
#include <string>

#include "app/command_line.hpp"
#include "app/working_directory.hpp"
#include "notify/notify_mode.hpp"
#include "platform/file_system.hpp"
#include "platform/out_of_memory.hpp"
#include "platform/session_bus/bus_notifications.hpp"
#include "platform/shell_run.hpp"
#include "platform/terminal/system_clock.hpp"

int main(int argc, char** argv) {
  platform::end_cleanly_when_memory_runs_out("agendor9: out of memory\n", app::kExitTrouble);
  const app::CommandLine line = app::parse_command_line(argc, argv);
  if (line.mode == app::Mode::kBadUsage) {
    platform::write_standard_error(app::usage_error_text(line.problem));
    return app::kExitTrouble;
  }
  // Started by hand with another mode, it sends the user to the program itself.
  if (line.mode != app::Mode::kNotify) {
    platform::write_standard_error(
        "agendor9-notify: runs only as 'agendor9 --notify'\n"
        "Try 'agendor9 --help' for more information.\n");
    return app::kExitTrouble;
  }
  if (std::string failure = app::enter_working_directory(line); !failure.empty()) {
    platform::write_standard_error(failure);
    return app::kExitTrouble;
  }
  platform::terminal::LocalDate date;
  platform::session_bus::BusNotifications service;
  const app::ShellOutcome outcome =
      notify::notify_notes({.files = platform::system_files(),
                            .date = date,
                            .environment = platform::system_environment(),
                            .service = service},
                           line.days, line.again);
  platform::write_standard_error(outcome.err);
  return outcome.code;
}
