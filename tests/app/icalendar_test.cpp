// The iCalendar writer's content lines: where a long line folds (75 octets, then a blank and 74,
// never inside a UTF-8 character of any length) and how a text value is escaped.
#include "app/icalendar.hpp"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(Icalendar, ContentLinesFoldAtSeventyFiveOctetsBetweenCharacters) {
  const std::string a75(75, 'a');
  const std::string b74(74, 'b');
  struct Case {
    const char* name;
    std::string line;
    std::string written;
  };
  const Case cases[] = {
      {"short", "VERSION:2.0", "VERSION:2.0\r\n"},
      {"75 octets stay whole", a75, a75 + "\r\n"},
      {"76 octets fold", a75 + "b", a75 + "\r\n b\r\n"},
      {"a fold holds a blank and 74", a75 + b74 + "c", a75 + "\r\n " + b74 + "\r\n c\r\n"},
      // "\xC3\xB1" (ñ) and "\xE2\x98\xBA" (☺) across the 75th octet move whole to the next line.
      {"two octets across the edge", std::string(74, 'a') + "\xC3\xB1",
       std::string(74, 'a') + "\r\n \xC3\xB1\r\n"},
      {"three octets across the edge", std::string(73, 'a') + "\xE2\x98\xBA" + "z",
       std::string(73, 'a') + "\r\n \xE2\x98\xBAz\r\n"},
      {"four octets across the edge", std::string(72, 'a') + "\xF0\x9F\x8E\x82" + "z",
       std::string(72, 'a') + "\r\n \xF0\x9F\x8E\x82z\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Behind a line already written: the fold counts from the line's own start.
    std::string out = "BEGIN:VEVENT\r\n";
    append_content_line(out, c.line);
    EXPECT_EQ(out, "BEGIN:VEVENT\r\n" + c.written);
  }
}

TEST(Icalendar, TextValuesEscapeBackslashSemicolonCommaAndLineEnd) {
  const auto escaped = [](std::string_view text) {
    std::string out = "before ";
    append_escaped(out, text);
    return out;
  };
  EXPECT_EQ(escaped("Cena; vino, pan \\ queso"), "before Cena\\; vino\\, pan \\\\ queso");
  EXPECT_EQ(escaped("a\nb"), "before a\\nb");
  EXPECT_EQ(escaped("Año: ñ \xE2\x98\xBA"), "before Año: ñ \xE2\x98\xBA");
}

}  // namespace
}  // namespace app
