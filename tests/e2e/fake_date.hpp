// The date set from outside: faketime's library preloaded by the environment alone. Its command
// (the faketime wrapper) is not used: the wrapper keeps a semaphore and a shared-memory segment
// named after its process id, which a killed test leaves behind, and a later wrapper that gets
// the same process id then refuses to start ("sem_open: File exists").
#pragma once

#include <string>
#include <vector>

namespace e2e {

// NAME=value entries that start the clock at the given day ("2026-12-30") and time of day in
// UTC and let it run on, the monotonic clock left real. In the sanitizer build the address
// sanitizer is told that faketime's library loads before it.
std::vector<std::string> fake_date_environment(const std::string& date,
                                               const std::string& time = "10:00:00");

}  // namespace e2e
