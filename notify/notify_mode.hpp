// --notify: each note of today and of the coming days that was not notified before goes to the
// desktop's notification service once; the occurrences notified are kept in the state file, so
// that the next run (a timer's, every hour) sends only what is new.
#pragma once

#include "app/shell_modes.hpp"
#include "platform/file_system.hpp"
#include "platform/machine.hpp"
#include "platform/notifications.hpp"

namespace notify {

// Beyond the printing modes' exit codes: no notification service could be reached.
inline constexpr int kExitNoService = 3;

// What the mode uses of the world outside.
struct NotifyWorld {
  platform::FileSystem& files;
  platform::SystemDate& date;
  const platform::Environment& environment;
  platform::NotificationService& service;
};

// Notifies the notes of today and of the days days after it (as --today and --next read them,
// from the working directory) that the state file does not hold yet, or all of them when again.
// Exit code 0 when a note was notified, 1 when none was to be, 2 when the data file or the state
// file could not be read or written, 3 when no service took them (the state file then holds
// none of those not taken, so that the next run tries them again). Standard output stays empty.
app::ShellOutcome notify_notes(const NotifyWorld& world, int days, bool again);

}  // namespace notify
