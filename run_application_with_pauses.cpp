// The screens of agendor9_save_pauses, the tests' build of the program: with
// AGENDOR9_SAVE_PAUSE_MARKER set, every step that changes a file waits for the test (see
// platform/save_pauses/), so that a test can kill the program between any two steps of a save.
#include <cstdlib>

#include "app/run.hpp"
#include "platform/save_pauses/pausing_files.hpp"
#include "run_application.hpp"

int run_application(platform::Machine& machine, const forms::FormOptions& options,
                    std::string_view unlocked) {
  const char* marker = std::getenv("AGENDOR9_SAVE_PAUSE_MARKER");
  if (marker == nullptr) return app::run(machine, options, unlocked);
  platform::save_pauses::PausingFiles files(machine.files, marker);
  platform::Machine paused{machine.display,     machine.keyboard, machine.timer,    machine.speaker,
                           machine.date,        machine.memory,   machine.commands, files,
                           machine.environment, machine.process};
  return app::run(paused, options, unlocked);
}
