// Every screen of the application fits the display where it is declared, keeps its elements
// inside its window and its fields apart; the calendar's week-order map covers the grid once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/calendar.hpp"
#include "app/list_screen.hpp"
#include "app/note_form_screen.hpp"
#include "app/start_screens.hpp"
#include "forms/screen.hpp"

namespace {

// Also: none writes anything but black blanks on the display's top rows, which a window of 23
// rows leaves out.
TEST(AppScreens, EveryScreenFitsTheDisplayAndItsFieldsDoNotOverlap) {
  std::vector<const forms::Screen*> screens = {&app::LIST_SCREEN, &app::ALERT_WINDOW,
                                               &app::HOLD_SCREEN, &app::INTERRUPTED_WINDOW,
                                               &app::NOTE_FORM,   &app::CAL_SCREEN};
  for (const forms::Screen& step : app::OPENING_STEPS)
    screens.push_back(&step);
  for (const forms::Screen* screen : screens) {
    SCOPED_TRACE(screen->name);
    EXPECT_EQ(forms::layout_problem(*screen), "");
    EXPECT_EQ(forms::top_rows_problem(*screen), "");
  }
}

TEST(AppScreens, CellMapRunsAlongTheWeeksOverEveryCellOnce) {
  const std::array<int, 10> first = {1, 7, 13, 19, 25, 31, 37, 2, 8, 14};
  for (std::size_t k = 0; k < first.size(); ++k)
    EXPECT_EQ(app::CELL_MAP[k], first[k]) << "entry " << k + 1;
  EXPECT_EQ(app::CELL_MAP[41], 42);
  std::array<std::uint8_t, 42> sorted = app::CELL_MAP;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t e = 0; e < sorted.size(); ++e)
    EXPECT_EQ(sorted[e], e + 1);
}

}  // namespace
