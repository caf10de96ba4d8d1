// Day numbers against an independent calendar (the standard library's), the corrections of DATE
// and the system date.
#include "values/dates.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

namespace values {
namespace {

using namespace std::chrono;

// The day with number 0. Counting on from it, 31 December 1800 is 3 and 1 January 1801 is 4, the
// first day accepted. It was a Sunday, so a day number modulo 7 gives the weekday with Sunday as
// 0.
constexpr sys_days kDayZero = sys_days{year{1800} / December / 28};

// Counts the days without any correction or limit of range, so the caller passes the date as it
// stands after rolling: 1 March 1900 for 29 February 1900.
std::int32_t expected_day_number(int y, unsigned m, unsigned d) {
  return static_cast<std::int32_t>((sys_days{year{y} / month{m} / day{d}} - kDayZero).count());
}

TEST(DayNumbers, EveryValidDayGoesToItsDateAndBack) {
  // Goes through the whole range, more than a hundred thousand days. The checks are ASSERTs so
  // that a fault stops at the first wrong day instead of reporting each one.
  for (std::int32_t n = kFirstDay; n <= kLastDay; ++n) {
    year_month_day civil{kDayZero + days{n}};
    int y = static_cast<int>(civil.year());
    // The month and the day of std::chrono convert to unsigned alone, hence the two casts.
    int m = static_cast<int>(static_cast<unsigned>(civil.month()));
    int d = static_cast<int>(static_cast<unsigned>(civil.day()));
    ASSERT_EQ(YEAR(n), y) << "day " << n;
    ASSERT_EQ(MONTH(n), m) << "day " << n;
    ASSERT_EQ(DAY(n), d) << "day " << n;
    ASSERT_TRUE(valid_date(m, d, y)) << "day " << n;
    ASSERT_EQ(DATE(m, d, y), n) << "day " << n;
    // Years 0 to 99 stand for 1900 to 1999, so each day of that century must give the same number
    // by its short year.
    if (y >= 1900 && y < 2000) {
      ASSERT_EQ(DATE(m, d, y - 1900), n) << "two-digit year, day " << n;
    }
    // c_encoding counts from Sunday as 0, which agrees with the remainder because day 0 is a
    // Sunday.
    ASSERT_EQ(static_cast<unsigned>(n % 7), weekday{sys_days{civil}}.c_encoding()) << "day " << n;
  }
}

TEST(DayNumbers, MonthLengthsMatchTheCalendar) {
  // From the first year to the last that have dates, so 1900, no leap year, and 2000, a leap year,
  // are both met.
  for (int y = 1801; y <= 2099; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      unsigned month_end =
          static_cast<unsigned>(year_month_day_last{year{y} / month_day_last{month{m}}}.day());
      ASSERT_EQ(days_in_month(static_cast<int>(m), y), static_cast<int>(month_end))
          << y << "/" << m;
      // valid_date refuses the day after the month's end, although DATE accepts it and rolls it
      // into the next month.
      ASSERT_FALSE(valid_date(static_cast<int>(m), static_cast<int>(month_end) + 1, y));
    }
  }
}

TEST(DayNumbers, OutsideTheRangeThereIsNoDate) {
  // 3 is 31 December 1800, the day just before the first. The extremes of int are here for
  // arithmetic that could overflow before the range is checked.
  for (std::int32_t n : {INT_MIN, -1, 0, 1, 3, kLastDay + 1, INT_MAX}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(DAY(n), 0);
    EXPECT_EQ(MONTH(n), 0);
    EXPECT_EQ(YEAR(n), 0);
  }
  // A length of 0 means that there is no such month: the year lies one beyond either end of the
  // range, or the month is outside 1 to 12.
  EXPECT_EQ(days_in_month(12, 1800), 0);
  EXPECT_EQ(days_in_month(1, 2100), 0);
  EXPECT_EQ(days_in_month(0, 1990), 0);
  EXPECT_EQ(days_in_month(13, 1990), 0);
  EXPECT_EQ(days_in_month(2, 0), 28);   // 1900
  EXPECT_EQ(days_in_month(2, 92), 29);  // 1992
  // 1900 can be divided by 100 but not by 400, so it has no 29 February; 2000 can be divided by
  // 400 and has one.
  EXPECT_FALSE(valid_date(2, 29, 1900));
  EXPECT_TRUE(valid_date(2, 29, 2000));
  EXPECT_TRUE(valid_date(1, 1, 90));
  EXPECT_FALSE(valid_date(1, 0, 1990));
}

TEST(DayNumbers, KnownDays) {
  EXPECT_EQ(DATE(1, 1, 1801), 4);
  EXPECT_EQ(DATE(1, 1, 1801) % 7, 4);  // a Thursday
  EXPECT_EQ(DATE(12, 25, 1990), 69393);
  EXPECT_EQ(69393 % 7, 2);  // a Tuesday
  // It would be 36528 if 1900 were counted as a leap year.
  EXPECT_EQ(DATE(12, 31, 1900), 36527);
  EXPECT_EQ(DATE(12, 31, 2099), kLastDay);
}

TEST(Date, CorrectionsAndInvalidDates) {
  struct Case {
    std::int32_t month, day, year;
    std::int32_t result;
    const char* what;
  };
  // The short year is completed first, then the month rolls, then the day. So {13, 1, 99} is month
  // 13 of 1999, January 2000; {13, 32, 1990} is 32 January 1991, 1 February; and {1, 400, 1990} is
  // 35 days into 1991, 4 February. A result of 0 means no date. With -1850, adding 1900 gives 50,
  // which must not be completed again to 1950.
  const Case cases[] = {
      {2, 29, 1900, expected_day_number(1900, 3, 1), "1900 is no leap year"},
      {2, 29, 2000, expected_day_number(2000, 2, 29), "2000 is a leap year"},
      {2, 30, 1990, expected_day_number(1990, 3, 2), "the day rolls into March"},
      {2, 30, 1992, expected_day_number(1992, 3, 1), "in a leap year one day less"},
      {2, 31, 0, expected_day_number(1900, 3, 3), "two-digit 1900 rolls too"},
      {13, 1, 1990, expected_day_number(1991, 1, 1), "month 13 is January next year"},
      {24, 1, 1990, expected_day_number(1991, 12, 1), "month 24 is December next year"},
      {25, 1, 1990, expected_day_number(1992, 1, 1), "month 25 two years on"},
      {13, 32, 1990, expected_day_number(1991, 2, 1), "month and day both roll"},
      {12, 31, 2099, kLastDay, "the last day"},
      {11, 61, 2099, kLastDay, "rolls onto the last day"},
      {13, 1, 1800, kFirstDay, "rolls onto the first day"},
      {1, 1, 2100, 0, "past the range"},
      {13, 1, 2099, 0, "rolls past the range"},
      {12, 32, 2099, 0, "day rolls past the range"},
      {12, 31, 1800, 0, "before the range"},
      {1, 1, 90, expected_day_number(1990, 1, 1), "90 is 1990"},
      {12, 25, 99, expected_day_number(1999, 12, 25), "99 is 1999"},
      {13, 1, 99, expected_day_number(2000, 1, 1), "99 rolled is 2000"},
      {1, 1, 100, 0, "100 is not a two-digit year"},
      {0, 1, 1990, 0, "month 0"},
      {-1, 1, 1990, 0, "negative month"},
      {1, 0, 1990, 0, "day 0"},
      {1, -5, 1990, 0, "negative day"},
      {1, 400, 1990, expected_day_number(1991, 2, 4), "many days roll over years"},
      {1, INT_MAX, 1990, 0, "far past the range"},
      {INT_MAX, 1, 1990, 0, "month far past the range"},
      {1, 1, INT_MIN, 0, "a year far before the range"},
      {1, 1, -1850, 0, "a negative year is not read as two digits twice"},
  };
  for (const Case& c : cases) {
    // The call is spelled out in the trace, since many cases share the result 0 and the result
    // would not tell them apart.
    SCOPED_TRACE(std::string(c.what) + ": DATE(" + std::to_string(c.month) + ", " +
                 std::to_string(c.day) + ", " + std::to_string(c.year) + ")");
    EXPECT_EQ(DATE(c.month, c.day, c.year), c.result);
  }
}

// Stands in for the system's clock with a date chosen by the test.
class FakeSystemDate final : public platform::SystemDate {
 public:
  explicit FakeSystemDate(platform::CivilDate date) : date_(date) {}
  platform::CivilDate today() override { return date_; }

 private:
  platform::CivilDate date_;
};

TEST(Today, IsTheDayNumberOfTheSystemDate) {
  FakeSystemDate christmas({.year = 1990, .month = 12, .day = 25});
  EXPECT_EQ(TODAY(christmas), 69393);
  FakeSystemDate leap_day({.year = 2024, .month = 2, .day = 29});
  EXPECT_EQ(TODAY(leap_day), expected_day_number(2024, 2, 29));
  // The first day after the range gives 0, as DATE does for it.
  FakeSystemDate beyond({.year = 2100, .month = 1, .day = 1});
  EXPECT_EQ(TODAY(beyond), 0);
  FakeSystemDate two_digit({.year = 90, .month = 1, .day = 1});
  EXPECT_EQ(TODAY(two_digit), 0);  // the system always gives four digits
}

}  // namespace
}  // namespace values
