// One program at a time on the notes: the run holds a lock on the directory where the data file
// really is (followed through its links), which the save's renames never move, so that two
// names of one file share it; and a lock on the data file itself, so that a second name of it
// in another directory (a hard link) is refused too. The locks go with the process, however it
// ends.
#pragma once

#include <string>

#include "platform/file_system.hpp"
#include "store/safe_save.hpp"

namespace store {

// What taking the run's locks came to.
struct RunLock {
  // The notes are open in another agendor9: the message, with its process id when the system
  // tells it. The program does not go on.
  std::string busy;
  // No lock could be taken at all (the directory cannot be opened, and there is no data file
  // to lock, or it cannot be locked either): why. The program goes on without one.
  std::string unlocked;
};

// Takes the run's locks for the data file of the directory.
RunLock lock_notes(platform::FileSystem& files, const std::string& directory = ".");

// Locks the data file that a save has just put in place for the rest of the run, as the one
// loaded was; nothing when that cannot be.
void lock_saved_notes(platform::FileSystem& files, const SavePaths& paths);

}  // namespace store
