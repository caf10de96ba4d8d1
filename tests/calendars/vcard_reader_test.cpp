// The vCard reader: content lines as 2.1, 3.0 and 4.0 write them, the cards of a damaged file,
// and the birthdays and anniversaries as occasions.
#include "calendars/vcard_reader.hpp"

#include <gtest/gtest.h>

namespace calendars {
namespace {

std::string card(std::string_view lines) {
  return "BEGIN:VCARD\r\n" + std::string(lines) + "END:VCARD\r\n";
}

// Every case is a card with a single property, whatever number of physical lines it is written on.
// Folding, character set and quoted-printable are undone by read_vcard_file; the backslash escapes
// stay in the value until unescaped_text.
TEST(VCardReader, ReadsContentLinesAsEachVersionWritesThem) {
  struct Case {
    std::string_view name;
    std::string_view lines;  // of one card
    std::string_view property;
    std::string_view value;  // after the escapes are undone
  };
  // A fold loses its line break and one blank or tab, while a soft break in quoted-printable is a
  // "=" at the line's end and the next line starts without a blank. CHARSET counts without any
  // ENCODING too: bytes 93 and 94 are curly quotes in Windows-1252. A "=" without two hexadecimal
  // digits after it stays as it is, as in "=ZZ" and "=4".
  const Case cases[] = {
      {"3.0 folding with a blank", "FN:Mar\r\n ía José\r\n", "FN", "María José"},
      {"4.0 folding with a tab", "FN:Mar\r\n\tía\r\n", "FN", "María"},
      {"LF alone", "FN:Ana\n", "FN", "Ana"},
      {"escapes", "FN:Pérez\\, Ana\\; y\\nJuan\\\\\r\n", "FN", "Pérez, Ana; y\nJuan\\"},
      {"a group", "item1.FN:Ana\r\n", "FN", "Ana"},
      {"lower-case name", "fn:Ana\r\n", "FN", "Ana"},
      {"a quoted parameter with a colon", "FN;X-NOTE=\"a:b\":Ana\r\n", "FN", "Ana"},
      {"2.1 quoted-printable in UTF-8 with a soft line break",
       "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Mar=C3=ADa Jos=\r\n=C3=A9\r\n", "FN",
       "María José"},
      {"2.1 bare QUOTED-PRINTABLE in ISO-8859-1",
       "FN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:Mu=F1oz\r\n", "FN", "Muñoz"},
      {"2.1 Windows code page",
       "FN;CHARSET=WINDOWS-1252:\x93"
       "Ana\x94\r\n",
       "FN", "“Ana”"},
      {"a stray = in quoted-printable", "FN;ENCODING=QUOTED-PRINTABLE:a=ZZb=4\r\n", "FN",
       "a=ZZb=4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VCardFile file = read_vcard_file(card(c.lines));
    ASSERT_EQ(file.cards.size(), 1U);
    EXPECT_TRUE(file.reports.empty());
    // BEGIN and END are not among the properties, and a continued line must not become a second
    // one.
    ASSERT_EQ(file.cards[0].properties.size(), 1U);
    const ContentLine& line = file.cards[0].properties[0];
    // The name comes without its group and in upper case: both "item1.FN" and "fn" give "FN".
    EXPECT_EQ(line.name, c.property);
    EXPECT_EQ(unescaped_text(line.value), c.value);
    // A property on several lines is named by the first of them.
    EXPECT_EQ(line.line, 2);
  }
}

TEST(VCardReader, SplitsStructuredValuesAtTheirUnescapedSemicolons) {
  // The split comes before the escapes are undone; the other way round, "Ana\;María" would fall
  // into two parts. Empty components are kept, the last one too, so that each keeps its position:
  // four separating semicolons give five.
  EXPECT_EQ(structured_components("Pérez;Ana\\;María;;Dra.;"),
            (std::vector<std::string>{"Pérez", "Ana;María", "", "Dra.", ""}));
  // A backslash with nothing after it is kept as text.
  EXPECT_EQ(structured_components("trailing\\"), (std::vector<std::string>{"trailing\\"}));
}

TEST(VCardReader, GivesTheWholeCardsOfADamagedFileAndReportsTheRest) {
  const std::string bytes = "junk before\r\n" + card("FN:Ana\r\nno colon here\r\n") +
                            "BEGIN:VCARD\r\nFN:Inner\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Agent\r\n"
                            "END:VCARD\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nFN:Cut off\r\n";
  const VCardFile file = read_vcard_file(bytes);
  ASSERT_EQ(file.cards.size(), 2U);
  EXPECT_EQ(unescaped_text(file.cards[0].properties[0].value), "Ana");
  // The card inside the card belongs to no one.
  ASSERT_EQ(file.cards[1].properties.size(), 2U);
  EXPECT_EQ(file.cards[1].properties[0].value, "Inner");
  ASSERT_EQ(file.reports.size(), 3U);
  EXPECT_EQ(file.reports[0].line, 2);  // the card with a line that is no content line
  EXPECT_EQ(file.reports[1].line, 13);
  EXPECT_EQ(file.reports[1].verdict, Verdict::kRefused);
  EXPECT_EQ(file.reports[2].line, 1);  // the junk outside any card
}

// A month of 0 marks a case that must be refused. A year of 0 in an occasion means that none is
// known: "--0415" has none, and a date given as text keeps only its month and day.
TEST(VCardReader, MakesBirthdaysAndAnniversariesOfEveryForm) {
  struct Case {
    std::string_view name;
    std::string_view lines;
    int year, month, day;   // of the occasion, when one is made
    std::string_view text;  // its text, or the refusal's end
  };
  // The name from N is put together from its components as given, additional and family name:
  // "Pérez;Ana;María;;" becomes "Ana María Pérez".
  const Case cases[] = {
      {"4.0 basic", "FN:Ana\r\nBDAY:19850415\r\n", 1985, 4, 15, "Cumple de Ana"},
      {"3.0 extended", "FN:Ana\r\nBDAY:1985-04-15\r\n", 1985, 4, 15, "Cumple de Ana"},
      {"with a time", "FN:Ana\r\nBDAY:1985-04-15T10:00:00Z\r\n", 1985, 4, 15, "Cumple de Ana"},
      {"no year", "FN:Ana\r\nBDAY:--0415\r\n", 0, 4, 15, "Cumple de Ana"},
      {"no year, extended", "FN:Ana\r\nBDAY:--04-15\r\n", 0, 4, 15, "Cumple de Ana"},
      {"as text", "FN:Ana\r\nBDAY;VALUE=text:1985-04-15\r\n", 0, 4, 15, "Cumple de Ana"},
      {"29 February", "FN:Ana\r\nBDAY:19840229\r\n", 1984, 2, 29, "Cumple de Ana"},
      {"name from N", "N:Pérez;Ana;María;;\r\nBDAY:19850415\r\n", 1985, 4, 15,
       "Cumple de Ana María Pérez"},
      {"4.0 anniversary", "FN:Ana\r\nANNIVERSARY:20100612\r\n", 2010, 6, 12, "Aniversario de Ana"},
      {"3.0 anniversary", "FN:Ana\r\nX-ANNIVERSARY:2010-06-12\r\n", 2010, 6, 12,
       "Aniversario de Ana"},
      {"year only", "FN:Ana\r\nBDAY:1985\r\n", 0, 0, 0, "a partial date, without its month or day"},
      {"year and month", "FN:Ana\r\nBDAY:1985-04\r\n", 0, 0, 0,
       "a partial date, without its month or day"},
      {"month only", "FN:Ana\r\nBDAY:--04\r\n", 0, 0, 0,
       "a partial date, without its month or day"},
      {"day only", "FN:Ana\r\nBDAY:---15\r\n", 0, 0, 0, "a partial date, without its month or day"},
      {"31 April", "FN:Ana\r\nBDAY:19850431\r\n", 0, 0, 0, "not a date"},
      {"words", "FN:Ana\r\nBDAY;VALUE=text:circa 1800\r\n", 0, 0, 0, "not a date"},
      {"no name", "BDAY:19850415\r\n", 0, 0, 0, "the card has no name (FN or N)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Occasions occasions = read_vcard_occasions(card(c.lines));
    if (c.month != 0) {
      ASSERT_EQ(occasions.occasions.size(), 1U);
      EXPECT_TRUE(occasions.reports.empty());
      const Occasion& occasion = occasions.occasions[0];
      EXPECT_EQ(occasion.year, c.year);
      EXPECT_EQ(occasion.month, c.month);
      EXPECT_EQ(occasion.day, c.day);
      EXPECT_TRUE(occasion.yearly);
      EXPECT_EQ(occasion.text, c.text);
      // The line is that of the date, not of the card's BEGIN: BEGIN is 1, the name 2, the date 3.
      EXPECT_EQ(occasion.line, 3);
    } else {
      EXPECT_TRUE(occasions.occasions.empty());
      // A refused date is reported once and leaves no occasion behind.
      ASSERT_EQ(occasions.reports.size(), 1U);
      EXPECT_EQ(occasions.reports[0].verdict, Verdict::kRefused);
      EXPECT_TRUE(occasions.reports[0].reason.ends_with(c.text)) << occasions.reports[0].reason;
    }
  }
}

}  // namespace
}  // namespace calendars
