// Local time through the C library, so that TZ (and faketime) move it as they move the date.
#include "platform/local_time.hpp"

#include <time.h>

namespace platform {

LocalTime local_time_of(std::int64_t ns_since_epoch) {
  const time_t seconds = static_cast<time_t>(ns_since_epoch / 1'000'000'000);
  tm local{};
  localtime_r(&seconds, &local);
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min};
}

}  // namespace platform
