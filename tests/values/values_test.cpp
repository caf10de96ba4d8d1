// The value rules: fixed-length texts, text and number conversions, comparison with trailing
// blanks ignored, truth, safe division and the text functions.
#include "values/values.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "values/national.hpp"

namespace values {
namespace {

// The fields are character arrays without a closing NUL, so each check builds its string from the
// data and the explicit size. Assigning again replaces the whole field, with nothing left of the
// earlier value.
TEST(FixedText, AssignmentPadsOrCutsFromTheLeft) {
  std::array<char, 5> field{};
  assign(TextVar(field), "AB");
  EXPECT_EQ(std::string(field.data(), field.size()), "AB   ");
  assign(TextVar(field), "ABCDEFG");
  EXPECT_EQ(std::string(field.data(), field.size()), "ABCDE");
  EXPECT_EQ(fixed("XY", 4), "XY  ");
  EXPECT_EQ(fixed("XYZ", 0), "");
}

// Numbers start at the left like any text, a minus sign taking a place of its own. The five digits
// of 69393 fill the first field exactly and read back as the same number.
TEST(FixedText, NumbersAreWrittenFromTheFirstPosition) {
  std::array<char, 5> date{};
  assign(TextVar(date), 69393);
  EXPECT_EQ(std::string(date.data(), date.size()), "69393");
  EXPECT_EQ(to_number(std::string(date.data(), date.size())), 69393);

  std::array<char, 11> wide{};
  assign(TextVar(wide), 69393);
  EXPECT_EQ(std::string(wide.data(), wide.size()), "69393      ");
  assign(TextVar(wide), -42);
  EXPECT_EQ(std::string(wide.data(), wide.size()), "-42        ");

  std::array<char, 3> narrow{};
  assign(TextVar(narrow), 123456);
  // A field that is too narrow keeps the leading digits, so 123456 would read back from here as
  // 123.
  EXPECT_EQ(std::string(narrow.data(), narrow.size()), "123");
}

// Leading blanks are skipped, one sign may stand directly before the digits, and reading ends at
// the first other character. Hence "12.75" gives 12 and "- 5" gives 0. Text without a number is 0,
// and values out of range stop at the nearest limit.
TEST(Conversion, TextToNumber) {
  struct Case {
    const char* text;
    std::int32_t number;
  };
  const Case cases[] = {
      {"69393", 69393},
      {"105", 105},
      {"007", 7},
      {"     ", 0},
      {"", 0},
      {"  42abc", 42},
      {"-17", -17},
      {"+8", 8},
      {"12.75", 12},
      {"abc", 0},
      {"- 5", 0},
      {"1 2", 1},
      {"2147483647", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(to_number(c.text), c.number);
  }
  // Only the text's own characters: a field followed by more digits.
  EXPECT_EQ(to_number(std::string_view("1234").substr(0, 2)), 12);
  // INT_MIN is written as a subtraction because the literal 2147483648 does not fit an int, which
  // would give the expression a wider type.
  EXPECT_EQ(to_text(-2147483647 - 1), "-2147483648");
}

// The common part is compared by unsigned character codes, so 0x82 is above "z". What remains of
// the longer text is compared with blanks, and there 0x80 and above count as smaller than a blank,
// as signed bytes would. Sharing one comparison between both parts would break the rows with 0x82,
// 0x80 and 0xFF.
TEST(Comparison, TrailingBlanksAndTheRestOfTheLongerText) {
  struct Case {
    std::string a;
    std::string b;
    int result;
  };
  const Case cases[] = {
      {"ABC", "ABC   ", 0},   {"ABC", "ABC", 0},      {"", "   ", 0},
      {"abc", "ABC", 1},      {"ABC", "ABD", -1},     {"Z", "a", -1},
      {"\x82", "z", 1},  // accented letters after all unaccented ones
      {"ABCD", "ABC", 1},     {"ABC", "ABC  X", -1},  {"ABC  !", "ABC", 1},
      {"ABC\x01", "ABC", -1},  // a control character past the end makes the longer smaller
      {"ABC", "ABC \x1f", 1}, {"ABC\x82", "ABC", -1}, {"ABC", "ABC\xff", 1},
      {"ABC\x7f", "ABC", 1},  {"ABC\x80", "ABC", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.a + "\" vs \"" + c.b + "\"");
    EXPECT_EQ(compare(c.a, c.b), c.result);
    // Swapping the texts must turn the sign around, which also tests the longer text on either
    // side.
    EXPECT_EQ(compare(c.b, c.a), -c.result);
  }
}

// One character other than a blank makes a text true, so "0" is true although its number is 0.
TEST(Truth, BlankTextsAreFalse) {
  EXPECT_FALSE(truth(""));
  EXPECT_FALSE(truth("     "));
  EXPECT_TRUE(truth("0"));
  EXPECT_TRUE(truth("   x"));
  // Built with a count, since a literal holding just a NUL would arrive as an empty text and be
  // false.
  EXPECT_TRUE(truth(std::string(1, '\0')));
}

// The quotient is cut toward zero and the remainder takes the sign of the dividend: -7 is 2 times
// -3, plus -1.
TEST(Arithmetic, DivisionAndRemainderNeverFail) {
  EXPECT_EQ(divide(7, 2), 3);
  EXPECT_EQ(divide(-7, 2), -3);
  EXPECT_EQ(remainder(-7, 2), -1);
  // Day 69393 is 25 December 1990; 7 times 9913 is 69391, and the 2 left over means Tuesday,
  // counting from Sunday as 0.
  EXPECT_EQ(remainder(69393, 7), 2);
  EXPECT_EQ(divide(5, 0), 0);
  EXPECT_EQ(remainder(5, 0), 0);
  // The true quotient is 2147483648, one more than an int holds, so it stops at INT_MAX. The plain
  // C++ division and remainder are both undefined for this pair.
  EXPECT_EQ(divide(INT_MIN, -1), INT_MAX);
  EXPECT_EQ(remainder(INT_MIN, -1), 0);
}

// Blanks at the seam are kept from both sides, so "MAYO " and " 1991" join with two. The limit
// applies to the result: when the first text fills it, nothing of the second remains.
TEST(Concatenation, JoinsWithBlanksAndCutsAt255) {
  EXPECT_EQ(concat("MAYO ", " 1991"), "MAYO  1991");
  std::string long_text(200, 'a');
  Text joined = concat(long_text, long_text);
  EXPECT_EQ(joined.size(), kMaxText);
  EXPECT_EQ(concat(std::string(300, 'x'), "y"), std::string(255, 'x'));
}

// The brace and the backquote are the neighbours of z and a in the character codes, so they show a
// range that is one too wide. A given length pads or cuts the result, and a length above kMaxText
// is lowered to it.
TEST(TextFunctions, UpperChangesOnlyAToZ) {
  // Code page 437: 0xA4 is ñ, 0x81 ü; the built-in table leaves them as they are.
  EXPECT_EQ(UPPER("mi cumplea\xa4os {z} \x81`"), "MI CUMPLEA\xa4OS {Z} \x81`");
  EXPECT_EQ(UPPER("ab", 5), "AB   ");
  EXPECT_EQ(UPPER("abcdef", 3), "ABC");
  EXPECT_EQ(UPPER(std::string(300, 'q')).size(), kMaxText);
  EXPECT_EQ(UPPER("x", 400).size(), kMaxText);
}

// The table is indexed by the unsigned code, 0xA4 being entry 164; as a signed char it would be a
// negative index. The letter a still changes because the copied table keeps its other entries.
TEST(TextFunctions, UpperFollowsTheCaseTableOfTheSettings) {
  NationalSettings spanish = built_in_settings();
  spanish.upper_case[0xA4] = 0xA5;  // ñ to Ñ
  spanish.upper_case[0x81] = 0x9A;  // ü to Ü
  EXPECT_EQ(UPPER("a\xa4\x81", spanish), "A\xa5\x9a");
  EXPECT_EQ(UPPER("\xa4", spanish, 3), "\xa5  ");
}

// CLIP takes blanks off the end and leaves those in front. LEN counts trailing blanks, so the
// length of the visible text needs CLIP first.
TEST(TextFunctions, ClipAndLen) {
  EXPECT_EQ(CLIP("ENERO    "), "ENERO");
  EXPECT_EQ(CLIP("  A B  "), "  A B");
  EXPECT_EQ(CLIP("     "), "");
  EXPECT_EQ(LEN(CLIP("     ")), 0u);
  EXPECT_EQ(LEN("ABC   "), 6u);
  EXPECT_EQ(CLIP(std::string(300, 'c')).size(), kMaxText);
}

// Positions count from 1, or from the end when negative, -1 being the last character. The length
// sets the size of the result, so what lies past the text is filled with blanks: from 4 for 4 in
// "ABCDE" gives "DE  ". A start at 0 or before the text gives blanks throughout, and a length of 0
// or less an empty text.
TEST(TextFunctions, Sub) {
  struct Case {
    const char* text;
    int start;
    int length;
    const char* result;
  };
  const Case cases[] = {
      {"ABCDE", 4, 4, "DE  "},
      {"ABCDE", -2, 2, "DE"},
      {"ABCDE", 1, 3, "ABC"},
      {"ABCDE", 0, 3, "   "},
      {"ABCDE", 2, 0, ""},
      {"ABCDE", 2, -1, ""},
      {"ABCDE", 6, 2, "  "},
      {"ABCDE", 99, 1, " "},
      {"ABCDE", -5, 2, "AB"},
      {"ABCDE", -6, 2, "  "},
      {"ABCDE", -1, 3, "E  "},
      {"", 1, 2, "  "},
      {"DEC 25,1990", 1, 7, "DEC 25,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start) + " for " +
                 std::to_string(c.length));
    EXPECT_EQ(SUB(c.text, c.start, c.length), c.result);
  }
  EXPECT_EQ(SUB("A", 1, 1000).size(), kMaxText);
  // INT_MIN has no positive counterpart in an int, so the start must be judged as before the text
  // without negating it.
  EXPECT_EQ(SUB("A", INT_MIN, 2), "  ");
}

// The text loses its outer blanks before it is placed. "MAYO 1991" has 9 characters in 14, and of
// the 5 blanks over, 3 go left and 2 right. Without a length, the text's own size counts, blanks
// included, so "  AB   " stays 7 long.
TEST(TextFunctions, CenterPutsTheOddBlankOnTheLeft) {
  struct Case {
    const char* text;
    std::optional<std::size_t> length;
    const char* result;
  };
  const Case cases[] = {
      {"ENERO 1991", 14, "  ENERO 1991  "},
      {"MAYO 1991", 14, "   MAYO 1991  "},
      {"SETIEMBRE 1991", 14, "SETIEMBRE 1991"},
      {"  AB    ", std::nullopt, "   AB   "},
      {"  AB   ", std::nullopt, "   AB  "},
      {"ABCDEF", 4, "ABCD"},
      {"     ", 3, "   "},
      {"X", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CENTER(c.text, c.length), c.result);
  }
  EXPECT_EQ(CENTER("X", 1000).size(), kMaxText);
}

// The start is a character position, but the result is the number of the step where the text was
// found. In the row of day names "JUE" begins at 13, and (13 - 1) div 3 + 1 is 5. Without a step,
// the length of the sought text is used. An empty sought text, a step below 1 or a start below 1
// gives 0.
TEST(TextFunctions, Instring) {
  struct Case {
    const char* sought;
    const char* text;
    std::optional<int> step;
    int start;
    int result;
  };
  const Case cases[] = {
      {"CUMPLE", "MI CUMPLEA\xa5OS", 1, 1, 4},
      {"CUMPLE", "CUMPLE", 1, 1, 1},
      {"CUMPLE", "CUMPL", 1, 1, 0},                          // longer than the text
      {"CUMPLE", "MI CUMPLEA\xa5OS", 1, 5, 0},               // starts past it
      {"JUE", "DOMLUNMARMIEJUEVIESAB", std::nullopt, 1, 5},  // step 3: the fifth name
      {"UEV", "DOMLUNMARMIEJUEVIESAB", std::nullopt, 1, 0},  // only at places 1, 4, 7, ...
      {"UEV", "DOMLUNMARMIEJUEVIESAB", 1, 1, 14},
      {"B", "ABAB", 2, 2, 1},  // place 2 is (2 - 1) div 2 + 1
      {"B", "ABAB", 2, 3, 0},
      {"AB", "ABAB", 2, 3, 2},
      {"", "ABC", std::nullopt, 1, 0},
      {"A", "ABC", 0, 1, 0},
      {"A", "ABC", -1, 1, 0},
      {"A", "ABC", 1, 0, 0},
      {"c", "ABC", 1, 1, 0},  // case matters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sought) + " in " + c.text);
    EXPECT_EQ(INSTRING(c.sought, c.text, c.step, c.start), c.result);
  }
}

// Both limits belong to the range, and the answer is the number 1 or 0. Limits in reverse order
// hold nothing, so 5 is not found from 6 to 4.
TEST(TextFunctions, Inrange) {
  EXPECT_EQ(INRANGE(5, 1, 12), 1);
  EXPECT_EQ(INRANGE(1, 1, 12), 1);
  EXPECT_EQ(INRANGE(12, 1, 12), 1);
  EXPECT_EQ(INRANGE(0, 1, 12), 0);
  EXPECT_EQ(INRANGE(13, 1, 12), 0);
  EXPECT_EQ(INRANGE(5, 6, 4), 0);
}

// Stands in for the machine's memory with a chosen figure. Both queries give the same number, so
// the test does not depend on which of them FREE_BYTES asks.
class FixedFreeMemory final : public platform::Memory {
 public:
  explicit FixedFreeMemory(std::uint64_t bytes) : bytes_(bytes) {}
  std::uint64_t free_bytes() override { return bytes_; }
  std::uint64_t heap_free_bytes() override { return bytes_; }

 private:
  std::uint64_t bytes_;
};

TEST(TextFunctions, FreeBytesFitsSixDigits) {
  FixedFreeMemory some(356432);
  EXPECT_EQ(FREE_BYTES(some), 356432);
  // This is 17179869184 bytes, more than 32 bits hold, so the limit must be applied before
  // narrowing. The shift starts from a 64-bit 16 because in an int it would overflow.
  FixedFreeMemory plenty(std::uint64_t{16} << 30);
  // 999999 is the largest number that the memory picture shows in full, as "999.999"; one more
  // would lose its first digit.
  EXPECT_EQ(FREE_BYTES(plenty), 999999);
}

}  // namespace
}  // namespace values
