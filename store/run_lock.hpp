// One program at a time on the notes: the run holds a lock on the directory where the data file
// really is (followed through its links), which the save's renames never move, so that two
// names of one file share it. The lock goes with the process, however it ends.
#pragma once

#include <string>

#include "platform/file_system.hpp"

namespace store {

// Takes the run's lock for the data file of the directory. Empty when it is taken, or when no
// lock can be had there (the program then runs without one); otherwise the message that the
// notes are open in another agendor9, with its process id when the system tells it.
std::string lock_notes(platform::FileSystem& files, const std::string& directory = ".");

}  // namespace store
