// The program's companions: modes that need a library the screens never load (the desktop's
// bus, an iCalendar parser) run as programs of their own, started in place of this process so
// that the screens' start-up and memory do not pay for those libraries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Replaces this process by the companion `name` of the first directory that holds it, with the
// same arguments (argv[0] becomes the companion's path). Returns only when none could be
// started: the system's reason for the last directory tried.
std::string become_companion(const std::vector<std::string>& directories, std::string_view name,
                             char* const argv[]);

}  // namespace platform
