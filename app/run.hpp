// The application's entry: what the program does between its start and its exit code, on any
// machine (the real terminal or the headless machine of the tests).
#pragma once

#include <string>
#include "forms/form_service.hpp"

#include "platform/file_system.hpp"
#include "platform/machine.hpp"

namespace app {

// Loads the national settings, builds the form service on the machine and runs AGENDOR9 once;
// returns the program's exit code, 0 on every ordinary end. The stop box ends the program
// through machine.process instead of returning.
int run(platform::Machine& machine, const forms::FormOptions& options = {});

// One program at a time on the notes of the current directory: takes the run's lock before the
// terminal is taken (the modes that only read the notes take none). Empty when the program may
// go on; otherwise the line for standard error (the notes are open in another agendor9), and
// the program ends with exit code 1.
std::string lock_notes(platform::FileSystem& files);

}  // namespace app
