// Every picture of the screens with its shown forms, the blank forms of invalid dates, and
// numbers read back as typed.
#include "values/pictures.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "values/dates.hpp"

namespace values {
namespace {

// One row of a picture table: the number given to FORMAT and the exact characters it must show,
// blanks included.
struct Case {
  std::int32_t value;
  const char* shown;
};

// Formats each row with the built-in settings, so the month names in the tables are the built-in
// English ones. Since one loop serves many rows, the trace names the value whose row failed.
void expect_shown(Picture picture, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("value " + std::to_string(c.value));
    Text shown = FORMAT(c.value, picture, built_in_settings());
    EXPECT_EQ(shown, c.shown);
    // The width is checked apart from the text, so a row typed with a blank too many or too few
    // cannot agree with an equally wrong result.
    EXPECT_EQ(shown.size(), picture.width);
  }
}

// By DATE this is day 69393: 189 years give 69032, then 334 days before December, plus 25, plus 3,
// less 1 for the missing leap day of 1900. The tests below reuse the figure as a plain number.
const std::int32_t kChristmas1990 = DATE(12, 25, 1990);
const std::int32_t kFifthJanuary1991 = DATE(1, 5, 1991);

// A one-digit day gets a blank in front while the month keeps its zero. The first and last valid
// days still show as dates; 0, the day after the last and a negative number blank the digits but
// leave the slashes in place.
TEST(DatePictures, TenCharacters) {
  expect_shown(kDatePicture10, {
                                   {kChristmas1990, "25/12/1990"},
                                   {kFifthJanuary1991, " 5/01/1991"},
                                   {DATE(10, 10, 2000), "10/10/2000"},
                                   {kFirstDay, " 1/01/1801"},
                                   {kLastDay, "31/12/2099"},
                                   {0, "  /  /    "},
                                   {kLastDay + 1, "  /  /    "},
                                   {-69393, "  /  /    "},
                               });
}

// The century is dropped, so 2000 shows as 00. Value 3 is the number just below kFirstDay and must
// already give the blank form.
TEST(DatePictures, EightCharacters) {
  expect_shown(kDatePicture8, {
                                  {kChristmas1990, "25/12/90"},
                                  {kFifthJanuary1991, " 5/01/91"},
                                  {DATE(3, 7, 2000), " 7/03/00"},
                                  {DATE(11, 30, 2005), "30/11/05"},
                                  {0, "  /  /  "},
                                  {3, "  /  /  "},
                              });
}

// The day keeps two places, so 5 January has two blanks after the month. An invalid date leaves
// the comma standing at the seventh position.
TEST(DatePictures, ElevenCharactersWithTheMonthAbbreviation) {
  expect_shown(kDatePicture11, {
                                   {kChristmas1990, "DEC 25,1990"},
                                   {kFifthJanuary1991, "JAN  5,1991"},
                                   {DATE(5, 10, 2000), "MAY 10,2000"},
                                   {0, "      ,    "},
                                   {kLastDay + 1, "      ,    "},
                               });
  const char* abbreviations[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // Goes through the whole year because each month reads its own entry of the settings; an entry
  // out of place would escape the few dates above.
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    Text shown = FORMAT(DATE(month, 1, 1995), kDatePicture11, built_in_settings());
    EXPECT_EQ(shown, std::string(abbreviations[month - 1]) + "  1,1995");
  }
}

TEST(DatePictures, ElevenCharactersFollowTheSettings) {
  // A copy, because built_in_settings returns one shared constant object that the other tests also
  // compare against.
  NationalSettings spanish = built_in_settings();
  spanish.month_abbreviations[11] = "DIC";
  EXPECT_EQ(FORMAT(kChristmas1990, kDatePicture11, spanish), "DIC 25,1990");
  // The blank form takes nothing from the settings, so changed month names leave it as it is.
  EXPECT_EQ(FORMAT(0, kDatePicture11, spanish), "      ,    ");
}

// The number is month times 100 plus day, so 509 is 5 September to the eye. Nothing checks it as a
// date: 0 shows as " 0/00", and just the first position turns a leading zero into a blank.
TEST(NumberPictures, MonthAndDay) {
  expect_shown(kMonthDayPicture, {
                                     {1225, "12/25"},
                                     {509, " 5/09"},
                                     {0, " 0/00"},
                                     {101, " 1/01"},
                                     {1000, "10/00"},
                                     {7, " 0/07"},
                                     {12345, "23/45"},  // the last four digits
                                 });
}

// Leading zeros are blank in the three places before the point, but the places after it keep
// theirs: 1 shows as "   .001".
TEST(NumberPictures, FreeMemoryFigure) {
  expect_shown(kMemoryPicture, {
                                   {356432, "356.432"},
                                   {123456, "123.456"},
                                   {5000, "  5.000"},
                                   {1000, "  1.000"},
                                   {999999, "999.999"},
                                   {10203, " 10.203"},
                                   {1, "   .001"},
                               });
}

// Zero leaves both places blank, unlike the month and day picture, which still shows its zeros.
TEST(NumberPictures, DayOfTheCalendar) {
  expect_shown(kDayNumberPicture, {
                                      {7, " 7"},
                                      {31, "31"},
                                      {10, "10"},
                                      {0, "  "},
                                  });
}

TEST(NumberPictures, SignsHaveNoPlace) {
  EXPECT_EQ(FORMAT(-509, kMonthDayPicture, built_in_settings()), " 5/09");
  // The digits of INT_MIN are 2147483648, of which the last six remain. Its positive value does
  // not fit 32 bits, so negating it in that type would overflow.
  EXPECT_EQ(FORMAT(INT_MIN, kMemoryPicture, built_in_settings()), "483.648");
}

// Text is kept from its first character, padded with blanks or cut at the end. A number under a
// text picture follows the same rule and loses its last digits, 69393 becoming "693", where the
// number pictures lose the first ones.
TEST(TextPictures, PaddedOrCut) {
  EXPECT_EQ(FORMAT("PERMANENTE", text_picture(10)), "PERMANENTE");
  EXPECT_EQ(FORMAT("FELIZ", text_picture(10)), "FELIZ     ");
  EXPECT_EQ(FORMAT("SOLO 1 VEZ Y MAS", text_picture(10)), "SOLO 1 VEZ");
  EXPECT_EQ(FORMAT(std::string(50, 'x'), text_picture(38)), std::string(38, 'x'));
  EXPECT_EQ(FORMAT(69393, text_picture(11), built_in_settings()), "69393      ");
  EXPECT_EQ(FORMAT(69393, text_picture(3), built_in_settings()), "693");
}

// Digits count in the order they stand, whatever place they were typed in; blanks and the slash
// are skipped. So "12/2 " is 122 and not 1220, an empty field is 0, and too many digits stop at
// INT_MAX.
TEST(ReadingTyped, MonthAndDayTakesEveryDigitInOrder) {
  struct Typed {
    const char* typed;
    std::int32_t value;
  };
  const Typed cases[] = {
      {"12/25", 1225}, {" 5/09", 509},  {" 0/00", 0},   {"     ", 0},
      {"1 /25", 125},  {"/1225", 1225}, {"12/2 ", 122}, {"99999999999", INT_MAX},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(read_typed(c.typed, kMonthDayPicture), c.value);
  }
  EXPECT_EQ(read_typed("42 x", text_picture(5)), 42);
}

// Covers every number the four digits can hold, impossible dates included, so a field shown and
// accepted unchanged keeps its value. The assertion ends the loop at the first mismatch.
TEST(ReadingTyped, WhatIsShownReadsBackAsTheSameNumber) {
  for (std::int32_t mmdd = 0; mmdd <= 9999; ++mmdd) {
    Text shown = FORMAT(mmdd, kMonthDayPicture, built_in_settings());
    ASSERT_EQ(read_typed(shown, kMonthDayPicture), mmdd) << shown;
  }
}

}  // namespace
}  // namespace values
