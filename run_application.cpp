// The screens of the program as users get it: the application on the real machine.
#include "run_application.hpp"

#include "app/run.hpp"

int run_application(platform::Machine& machine, const forms::FormOptions& options,
                    std::string_view unlocked) {
  return app::run(machine, options, unlocked);
}
