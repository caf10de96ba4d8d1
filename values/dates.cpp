// Day-number arithmetic: a date to its day number and back, with the leap-year rule of the
// valid range (every fourth year, except 1900) and the roll-over corrections of DATE.
#include "values/dates.hpp"

#include <array>

namespace values {
namespace {

constexpr int kFirstYear = 1801;
constexpr int kLastYear = 2099;
// Days before each month in a common year.
constexpr std::array<int, 12> kDaysBefore{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<int, 12> kMonthLength{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The last day of 1900: after it, the missing 29 February 1900 shifts the four-year blocks.
constexpr std::int32_t kEndOf1900 = 36527;
constexpr int kDaysInFourYears = 1461;

struct CivilDay {
  int year = 0;
  int month = 0;
  int day = 0;
};

bool leap_year(std::int64_t year) {
  return year % 4 == 0 && year != 1900;
}

std::int64_t four_digit_year(std::int64_t year) {
  return year < 100 ? year + 1900 : year;
}

int month_length(int month, std::int64_t year) {
  return month == 2 && leap_year(year) ? 29 : kMonthLength[static_cast<std::size_t>(month - 1)];
}

// The check behind valid_date, on a year already given with four digits.
bool valid_four_digit(std::int64_t month, std::int64_t day, std::int64_t year) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1) return false;
  return day <= month_length(static_cast<int>(month), year);
}

// The day number of a valid date (four-digit year).
std::int32_t day_number(int month, int day, int year) {
  std::int32_t n = (year - kFirstYear) * kDaysInFourYears / 4 +
                   kDaysBefore[static_cast<std::size_t>(month - 1)] + day + 3;
  if (year > 1900) n -= 1;
  if (month > 2 && leap_year(year)) n += 1;
  return n;
}

bool valid_day_number(std::int32_t n) {
  return n >= kFirstDay && n <= kLastDay;
}

// The date of a valid day number.
CivilDay civil_day(std::int32_t n) {
  std::int32_t days = n > kEndOf1900 ? n - 3 : n - 4;
  int year = kFirstYear + 4 * (days / kDaysInFourYears);
  int in_block = days % kDaysInFourYears;
  int day_of_year;
  if (in_block == kDaysInFourYears - 1) {
    year += 3;
    day_of_year = 366;
  } else {
    year += in_block / 365;
    day_of_year = in_block % 365 + 1;
  }
  int month = 1;
  while (day_of_year > month_length(month, year)) {
    day_of_year -= month_length(month, year);
    ++month;
  }
  return {year, month, day_of_year};
}

}  // namespace

bool valid_date(int month, int day, int year) {
  return valid_four_digit(month, day, four_digit_year(year));
}

int days_in_month(int month, int year) {
  std::int64_t full_year = four_digit_year(year);
  if (!valid_four_digit(month, 1, full_year)) return 0;
  return month_length(month, full_year);
}

std::int32_t DATE(std::int32_t month, std::int32_t day, std::int32_t year) {
  if (day < 1) return 0;
  std::int64_t full_year = four_digit_year(year);
  if (valid_four_digit(month, day, full_year))
    return day_number(month, day, static_cast<int>(full_year));
  std::int64_t rolled_month = month;
  if (rolled_month > 12) {
    full_year += (rolled_month - 1) / 12;
    rolled_month = (rolled_month - 1) % 12 + 1;
  }
  if (!valid_four_digit(rolled_month, 1, full_year)) return 0;
  std::int64_t n =
      std::int64_t{day_number(static_cast<int>(rolled_month), 1, static_cast<int>(full_year))} +
      day - 1;
  return n >= kFirstDay && n <= kLastDay ? static_cast<std::int32_t>(n) : 0;
}

std::int32_t DAY(std::int32_t date) {
  return valid_day_number(date) ? civil_day(date).day : 0;
}

std::int32_t MONTH(std::int32_t date) {
  return valid_day_number(date) ? civil_day(date).month : 0;
}

std::int32_t YEAR(std::int32_t date) {
  return valid_day_number(date) ? civil_day(date).year : 0;
}

std::int32_t TODAY(platform::SystemDate& date) {
  platform::CivilDate today = date.today();
  if (!valid_four_digit(today.month, today.day, today.year)) return 0;
  return day_number(today.month, today.day, today.year);
}

}  // namespace values
