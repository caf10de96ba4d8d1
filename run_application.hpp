// What runs the application once the program has the terminal: the program's own run
// (run_application.cpp), or in the tests' build agendor9_save_pauses the run that pauses between
// the steps of a save (run_application_with_pauses.cpp). Each program links one of the two.
#pragma once

#include <string_view>

#include "forms/form_service.hpp"
#include "platform/machine.hpp"

// The application on the machine; its exit code. unlocked: why no lock could be taken on the
// notes (app::run).
int run_application(platform::Machine& machine, const forms::FormOptions& options,
                    std::string_view unlocked);
