// Monotonic time, local date and the free-memory figure from the system calls.
#include "platform/terminal/system_clock.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <time.h>

#include <algorithm>

namespace platform::terminal {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// The soft limit of a resource, or none.
std::uint64_t soft_limit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

}  // namespace

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

std::int64_t milliseconds_until(std::int64_t deadline_ns) {
  const std::int64_t left = deadline_ns - monotonic_ns();
  return left <= 0 ? 0 : (left + 999'999) / 1'000'000;
}

std::int64_t periods_to_ns(std::uint32_t periods) {
  return static_cast<std::int64_t>(periods) * kTimerDivisor * kNsPerSecond / kTimerHz;
}

std::uint32_t ns_to_periods(std::int64_t ns) {
  // In microseconds, so that the product stays within 64 bits for half a year of running.
  std::int64_t us = ns / 1000;
  return static_cast<std::uint32_t>(us * kTimerHz / (kTimerDivisor * 1'000'000));
}

CivilDate LocalDate::today() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::uint64_t HeapMemory::free_bytes() {
  struct mallinfo2 heap = mallinfo2();
  std::uint64_t in_use = heap.arena + heap.hblkhd;
  std::uint64_t limit = std::min(soft_limit(RLIMIT_DATA), soft_limit(RLIMIT_AS));
  std::uint64_t room = limit > in_use ? limit - in_use : 0;
  // The machine's free memory from sysinfo itself rather than through sysconf, whose code
  // would be paged in for it alone.
  struct sysinfo machine {};
  if (sysinfo(&machine) == 0 && machine.freeram > 0)
    room = std::min(room, static_cast<std::uint64_t>(machine.freeram) * machine.mem_unit);
  return heap.fordblks + room;
}

std::uint64_t HeapMemory::heap_free_bytes() {
  return mallinfo2().fordblks;
}

}  // namespace platform::terminal
