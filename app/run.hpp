// The application's entry: what the program does between its start and its exit code, on any
// machine (the real terminal or the headless machine of the tests).
#pragma once

#include "forms/form_service.hpp"
#include "platform/machine.hpp"

namespace app {

// Loads the national settings, builds the form service on the machine and runs AGENDOR9 once;
// returns the program's exit code, 0 on every ordinary end. The stop box ends the program
// through machine.process instead of returning.
int run(platform::Machine& machine, const forms::FormOptions& options = {});

}  // namespace app
