// The local date and time of a moment of the file system's clock (a file's modification time),
// as the system's time zone has it: for telling the user when a file was written.
#pragma once

#include <cstdint>

#include "platform/machine.hpp"

namespace platform {

struct LocalTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
};

// The moment given in nanoseconds since 1 January 1970 UTC, in local time.
LocalTime local_time_of(std::int64_t ns_since_epoch);

}  // namespace platform
