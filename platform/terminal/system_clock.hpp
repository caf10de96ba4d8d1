// The machine's clock, calendar and memory figure on a Unix system: the PC timer's 55 ms periods
// counted on the monotonic clock, today's date in local time through the C library (so that
// faketime can move it in tests), and the free memory measured from the C library's heap.
#pragma once

#include <cstdint>

#include "platform/machine.hpp"

namespace platform::terminal {

// Nanoseconds on the monotonic clock.
std::int64_t monotonic_ns();
// Whole milliseconds from now to the monotonic deadline, rounded up; 0 once it has passed. Safe
// in a signal handler.
std::int64_t milliseconds_until(std::int64_t deadline_ns);

// The PC timer: 1193180 / 65536 periods a second, about 54.9254 ms each.
inline constexpr std::int64_t kTimerHz = 1193180;
inline constexpr std::int64_t kTimerDivisor = 65536;
std::int64_t periods_to_ns(std::uint32_t periods);
std::uint32_t ns_to_periods(std::int64_t ns);

class LocalDate final : public SystemDate {
 public:
  CivilDate today() override;
};

// Freed blocks of the heap plus the room it may still grow by: up to the data and address
// space limits when they are set, and never more than the memory the system has available.
class HeapMemory final : public Memory {
 public:
  std::uint64_t free_bytes() override;
  std::uint64_t heap_free_bytes() override;
};

}  // namespace platform::terminal
