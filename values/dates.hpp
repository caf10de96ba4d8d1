// Day numbers: a date is the count of days since 28 December 1800 (1 January 1801 is day 4,
// 31 December 2099 is day 109211); day number mod 7 is the weekday, 0 = Sunday; 0 is no date.
#pragma once

#include <cstdint>

#include "platform/machine.hpp"

namespace values {

inline constexpr std::int32_t kFirstDay = 4;
inline constexpr std::int32_t kLastDay = 109211;

// True for 1801 <= year <= 2099 (a year below 100 stands for 1900 + year), a month 1..12 and a
// day inside that month.
bool valid_date(int month, int day, int year);
// 28, 29, 30 or 31; 0 when the 1st of that month is not a valid date.
int days_in_month(int month, int year);

// The day number of the date; a day past the month's end rolls into the following months, a
// month past 12 into the following years; 0 when it cannot be made valid (a day below 1, a
// month below 1, a result outside days 4 to 109211).
std::int32_t DATE(std::int32_t month, std::int32_t day, std::int32_t year);
// Day of month, month and four-digit year of a day number; 0 for an invalid day number.
std::int32_t DAY(std::int32_t date);
std::int32_t MONTH(std::int32_t date);
std::int32_t YEAR(std::int32_t date);
// The day number of the machine's system date; 0 when the system date lies outside the range.
std::int32_t TODAY(platform::SystemDate& date);

}  // namespace values
