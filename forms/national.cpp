// The national settings built into the program: the case table behind UPPER, the month names of
// the date pictures and the messages of the help service.
#include "forms/national.hpp"

namespace forms {
namespace {

NationalSettings make_built_in() {
  NationalSettings settings;
  for (std::size_t c = 0; c < settings.upper_case.size(); ++c)
    settings.upper_case[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  settings.month_abbreviations = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  settings.month_names = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                          "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  settings.help_file_not_found = "Help file cannot be found";
  settings.not_a_help_file = "No help is available";
  settings.topic_not_found = "No help for this topic can be found";
  return settings;
}

}  // namespace

const NationalSettings& built_in_settings() {
  static const NationalSettings settings = make_built_in();
  return settings;
}

}  // namespace forms
