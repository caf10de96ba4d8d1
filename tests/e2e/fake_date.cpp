/*
 * Builds the environment entries that start a child program at a chosen date; options already in
 * ASAN_OPTIONS are joined on after a colon, not lost.
 */
#include "tests/e2e/fake_date.hpp"

#include <cstdlib>

namespace e2e {

std::vector<std::string> fake_date_environment(const std::string& date, const std::string& time) {
  std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
  if (const char* options = std::getenv("ASAN_OPTIONS")) sanitizer += std::string(":") + options;
  return {std::string("LD_PRELOAD=") + FAKETIME_LIBRARY, "FAKETIME=@" + date + " " + time,
          "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC", sanitizer};
}

}  // namespace e2e
