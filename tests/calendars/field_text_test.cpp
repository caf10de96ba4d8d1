// UTF-8 texts into code page 437 fields: exact letters, closest letters, "?", blanks for
// control characters, combining accents, cutting, as one table.
#include "calendars/field_text.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"

namespace calendars {
namespace {

struct Case {
  std::string_view given;  // UTF-8
  std::size_t width;
  std::string_view kept;  // UTF-8 of the code page 437 field
  bool changed;
};

TEST(FieldText, KeepsWhatTheCodePageHasAndReplacesTheRestByTheClosest) {
  const Case cases[] = {
      {"Boda", 38, "Boda", false},
      {"Cumpleaños de Ñoño, pingüino, garçon, Ärger", 60,
       "Cumpleaños de Ñoño, pingüino, garçon, Ärger", false},
      {"Zoltán Kővári", 38, "Zoltán Kovári", true},
      {"Łukasz Żółć", 38, "Lukasz Zólc", true},
      {"Ștefan Țurcanu", 38, "Stefan Turcanu", true},
      {"“Boda” — ‘fin’…", 38, "\"Boda\" - 'fin'...", true},
      {"Ærø Øre", 38, "Æro Ore", true},
      {"€ 5 ™", 38, "EUR 5 TM", true},
      {"日本 Ωμέγα", 38, "?? Ω???α", true},     // Ω and α are in the code page
      {"n\xCC\x83o\xCC\x88", 38, "ñö", false},  // combining tilde and diaeresis
      {"s\xCC\x8C", 38, "s", true},             // a caron the code page cannot join
      {"line\nnext\tcolumn\x1A", 38, "line next column", true},
      {"Boda\r\n", 38, "Boda", false},  // a line end at the end is padding
      {"a\xC2\xA0"
       "b\xE2\x80\x83"
       "c",
       38, "a b c", false},  // other blanks are blanks
      {"zero\xE2\x80\x8Bwidth\xC2\xAD", 38, "zerowidth", false},
      {"bad \xFF\xC3 bytes", 38, "bad ?? bytes", true},
      {"0123456789012345678901234567890123456789", 38, "01234567890123456789012345678901234567",
       true},
      {"exactly thirty-eight characters long..", 38, "exactly thirty-eight characters long..",
       false},
      {"cut before   blanks", 12, "cut before", true},
      {"trailing blanks   ", 38, "trailing blanks", false},
      {"", 38, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.given));
    const FieldText field = to_field(c.given, c.width);
    EXPECT_EQ(platform::cp437_to_utf8(field.cp437), c.kept);
    EXPECT_EQ(field.changed, c.changed);
    EXPECT_LE(field.cp437.size(), c.width);
    for (char byte : field.cp437)
      EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << "a control byte in the data file";
  }
}

}  // namespace
}  // namespace calendars
