// The application's entry: what the program does between its start and its exit code, on any
// machine (the real terminal or the headless machine of the tests).
#pragma once

#include <string>
#include <string_view>

#include "forms/form_service.hpp"
#include "platform/file_system.hpp"
#include "platform/machine.hpp"
#include "store/run_lock.hpp"

namespace app {

// Loads the national settings, builds the form service on the machine and runs AGENDOR9 once;
// returns the program's exit code, 0 on every ordinary end. The stop box ends the program
// through machine.process instead of returning. unlocked: why no lock could be taken on the
// notes, which the screen then says once.
int run(platform::Machine& machine, const forms::FormOptions& options = {},
        std::string_view unlocked = {});

// One program at a time on the notes of the current directory: takes the run's locks before
// the terminal is taken (the modes that only read the notes take none). When the notes are open
// in another agendor9, busy is the line for standard error, and the program ends with exit code
// 1; when no lock could be had at all, unlocked says why, for run().
store::RunLock lock_notes(platform::FileSystem& files);

}  // namespace app
