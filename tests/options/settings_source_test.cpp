// The readable source of OPTIONS.CTL: the shipped Spanish source, and each kind of fault named
// with its line.
#include "options/settings_source.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "values/dates.hpp"
#include "values/pictures.hpp"
#include "values/values.hpp"

namespace {

const std::string kMonths =
    "month-abbreviations ENE FEB MAR ABR MAY JUN JUL AGO SEP OCT NOV DIC\n"
    "month-names ENERO FEBRERO MARZO ABRIL MAYO JUNIO JULIO AGOSTO SEPTIEMBRE OCTUBRE NOVIEMBRE "
    "DICIEMBRE\n";
const std::string kMessages =
    "help-file-not-found No se encuentra el archivo de ayuda\n"
    "not-a-help-file No hay ayuda disponible\n"
    "topic-not-found No hay ayuda para este tema\n";

TEST(SettingsSource, TheShippedSpanishSource) {
  std::ifstream in(AGENDOR9_SOURCE_DIR "/data/OPTIONS.es.txt", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string source{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  const auto settings = options::read_settings_source(source, error);
  // Stops the test here on failure, because the lines below dereference the optional.
  ASSERT_TRUE(settings.has_value()) << error;
  EXPECT_EQ(values::FORMAT(values::DATE(12, 25, 2026), values::kDatePicture11, *settings),
            "DIC 25,2026");
  EXPECT_EQ(settings->month_abbreviations[8], "SEP");
  EXPECT_EQ(settings->month_names[8], "SEPTIEMBRE");
  EXPECT_EQ(settings->help_file_not_found, "No se encuentra el archivo de ayuda");
  EXPECT_EQ(settings->not_a_help_file, "No hay ayuda disponible");
  EXPECT_EQ(settings->topic_not_found, "No hay ayuda para este tema");
  // In code page 437, 0xA4 is ñ and 0xA5 is Ñ; the pair reaches UPPER through the settings.
  EXPECT_EQ(values::UPPER("cumplea\xa4os", *settings), "CUMPLEA\xa5OS");
}

// A message is the rest of its line, 1 to 39 characters.
TEST(SettingsSource, AMessageHoldsUpToThirtyNineCharacters) {
  const struct {
    std::size_t length;
    bool taken;
  } cases[] = {{1, true}, {39, true}, {40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'x');
    std::string error;
    const auto settings = options::read_settings_source(
        kMonths + "help-file-not-found " + text + "\n" +
            "not-a-help-file No hay ayuda disponible\ntopic-not-found No hay ayuda para este "
            "tema\n",
        error);
    ASSERT_EQ(settings.has_value(), c.taken) << error;
    // Only the chosen operand is evaluated, so the empty optional of the 40-character case is not
    // dereferenced.
    EXPECT_EQ(c.taken ? settings->help_file_not_found : error,
              c.taken ? text : "line 3: a message has 1 to 39 characters");
  }
}

TEST(SettingsSource, FaultsAreNamedWithTheirLine) {
  struct Case {
    std::string source;
    const char* error;
  };
  const Case cases[] = {
      {kMonths + kMessages + "colour blue\n", "line 6: \"colour\" is no setting"},
      {"# a comment\n\n" + kMonths + kMonths + kMessages,
       "line 5: \"month-abbreviations\" comes twice"},
      {"month-abbreviations ENE FEB\n" + kMessages, "line 1: needs twelve words, one a month"},
      {"month-abbreviations ENER FEB MAR ABR MAY JUN JUL AGO SEP OCT NOV DIC\n",
       "line 1: \"ENER\" has 4 characters"},
      {kMonths + "help-file-not-found " + std::string(40, 'x') + "\n",
       "line 3: a message has 1 to 39 characters"},
      {kMonths + "help-file-not-found \xe2\x82\xac\n",
       "line 3: not UTF-8, or a character that code page 437 lacks"},
      {kMonths + "not-a-help-file \xc3\n",
       "line 3: not UTF-8, or a character that code page 437 lacks"},
      {"upper-case \xc3\xb1\n", "line 1: \"\xc3\xb1\" is not one pair"},
      {kMonths, "\"help-file-not-found\" is missing"},
      // An upper-case form that changes again: b goes to B, but B goes to C.
      {"upper-case BC\n" + kMonths + kMessages,
       "the settings would not be taken by the program (see docs/options-ctl.md)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string error;
    EXPECT_FALSE(options::read_settings_source(c.source, error).has_value());
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
