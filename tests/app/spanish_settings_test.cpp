// The Spanish OPTIONS.CTL that the build makes from data/OPTIONS.es.txt, copied beside the data
// file as a user would: it loads, and a note added with it shows its Spanish month.
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/keys.hpp"
#include "harness.hpp"

namespace {

using app_test::AppMachine;
using app_test::line_day;
using app_test::read_bytes;
using app_test::run_program;
namespace key = forms::key;

class SpanishSettings : public app_test::InTempDirectory {};

TEST_F(SpanishSettings, ANoteAddedWithThemShowsTheSpanishMonth) {
  std::filesystem::copy_file(AGENDOR9_SPANISH_OPTIONS, "OPTIONS.CTL");
  AppMachine m;
  m.date.set(2026, 12, 24);
  m.keyboard.press(key::kIns);
  m.keyboard.type("1225");
  m.keyboard.press({key::kEnter, key::kEnter});  // the date, then PERMANENTE
  m.keyboard.type("Navidad");
  m.keyboard.press({key::kEnter, key::kEnter, key::kCtrlEnter});
  m.keyboard.checkpoint();
  m.keyboard.press(key::kCtrlEnter);
  EXPECT_EQ(run_program(m), 0);
  EXPECT_EQ(line_day(m.keyboard.last(), 1), "DIC 25, VIE");
  EXPECT_EQ(read_bytes("AGENDO.FIL").substr(5, 12), "PDIC 25, VIE");
}

}  // namespace
