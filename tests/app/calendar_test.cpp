// The calendar of F10 over the list screen: the month grid, paging by month and year across the
// ends of the date range, the bar, Ctrl-Home, the growing rectangle and the closing.
#include "app/calendar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/list_screen.hpp"
#include "forms/form_service.hpp"
#include "harness.hpp"
#include "values/dates.hpp"
#include "values/national.hpp"

namespace {

using app_test::AppMachine;
using app_test::HeadlessDisplay;
using app_test::text_at;
namespace key = forms::key;

// Display positions of the calendar window, whose corner is at row 4, column 46.
constexpr int kTitleRow = 5;
// Below the title row come the headings; the grid's own rows begin two further down (see
// grid_row), so row 7 belongs to neither.
constexpr int kHeadingRow = 6;
constexpr int kMemoryRow = 17;

// The two cells of the grid in week row w (1..6) and weekday column d (0 = Sunday).
int grid_row(int w) {
  // Week row 1 is display row 8 and week row 6 is row 13; w counts from 1 while the weekday counts
  // from 0.
  return 7 + w;
}
int grid_column(int d) {
  // Each weekday takes four columns, two for the day and two of gap: Sunday's day is at columns
  // 48-49, Saturday's at 72-73.
  return 48 + 4 * d;
}
std::string day_cell(const HeadlessDisplay& screen, int w, int d) {
  // text_at takes its last column as included, so this is a text of two characters, " 1" or "25".
  return text_at(screen, grid_row(w), grid_column(d), grid_column(d) + 1);
}
std::string heading(const HeadlessDisplay& screen, int d) {
  // A heading has three letters over a cell of two, and so starts one column to the left of it:
  // Saturday's is at columns 71-73.
  return text_at(screen, kHeadingRow, grid_column(d) - 1, grid_column(d) + 1);
}
std::string title(const HeadlessDisplay& screen) {
  // Fourteen columns, the length of "DICIEMBRE 1990". Shorter titles come back with their blanks
  // on both sides, and the tests compare those too.
  return text_at(screen, kTitleRow, 54, 67);
}

// The comparison lets whole vectors of cells be checked with EXPECT_EQ.
struct GridCell {
  int week_row = 0;
  int weekday = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};
// GoogleTest finds this operator by the argument's type and prints a failed comparison with it
// instead of the raw bytes. It has to stay in the namespace of GridCell.
std::ostream& operator<<(std::ostream& out, const GridCell& cell) {
  return out << "week row " << cell.week_row << ", weekday " << cell.weekday;
}

// The grid cells that show the bar's colour.
std::vector<GridCell> bar_cells(const HeadlessDisplay& screen) {
  std::vector<GridCell> cells;
  // A cell counts when both of its columns have the colour, so a bar painted over half a day is
  // not found. The cells come row by row, which is the order an expected vector must have.
  for (int w = 1; w <= 6; ++w)
    for (int d = 0; d <= 6; ++d)
      if (screen.at(grid_row(w), grid_column(d)).attr == 0x3E &&
          screen.at(grid_row(w), grid_column(d) + 1).attr == 0x3E)
        cells.push_back({w, d});
  return cells;
}

// Every grid cell of a month whose 1st falls on first_weekday and that has the given number of
// days (0 for an empty grid): days right-aligned, cells outside the month blank.
void expect_month(const HeadlessDisplay& screen, int first_weekday, int days) {
  // k runs over the 42 cells from 1 and n is the day that falls on it. For December 1990
  // (first_weekday 6), k = 7 gives day 1 in week row 1, weekday 6, and k = 37 gives day 31 in week
  // row 6, weekday 1. With days = 0 no n passes the test below, so all the cells must be blank.
  for (int k = 1; k <= 42; ++k) {
    const int n = k - first_weekday;
    std::string want = "  ";
    if (n >= 1 && n <= days) want = (n < 10 ? " " : "") + std::to_string(n);
    EXPECT_EQ(day_cell(screen, (k - 1) / 7 + 1, (k - 1) % 7), want) << "week-order cell " << k;
  }
}

// A rectangle of the display, in display rows and columns.
struct Block {
  // All four edges are included in the block. The order of the fields matters, since blocks are
  // written as plain lists: top, left, bottom, right.
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  friend bool operator==(const Block&, const Block&) = default;
};
std::ostream& operator<<(std::ostream& out, const Block& block) {
  return out << "rows " << block.top << "-" << block.bottom << ", columns " << block.left << "-"
             << block.right;
}

// The smallest rectangle that holds every cell of the attribute.
Block cells_of_colour(const HeadlessDisplay& screen, std::uint8_t attr) {
  // The start lies inside out, beyond the 25 rows and 80 columns, so that the first cell found
  // sets all four edges. When no cell has the colour it is returned as it is, and equals no real
  // rectangle.
  Block block{26, 81, 0, 0};
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (screen.at(row, column).attr == attr)
        block = {std::min(block.top, row), std::min(block.left, column),
                 std::max(block.bottom, row), std::max(block.right, column)};
  return block;
}

// The calendar runs until a closing key, so a test queues all its keys first, calls it once and
// then looks at what the machine recorded. Tests with a table of cases build a machine for each
// case instead of using m, so that keys, tones and screens do not run from one case into the next.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The date comes before everything that reads it: the list screen's today field is filled from
    // it below, and the tests expect the calendar to open on it.
    m.date.set(1990, 12, 25);
    forms.SET_COLOURS(7, 0);
    forms.BLANK_AREA();
    forms.SET_COLOURS();
    forms.OPEN_SCREEN(app::LIST_SCREEN);
    forms.ASSIGN(app::LIST_SCREEN, app::kTodayField, values::TODAY(m.date));
    // The bottom line lies under the calendar's bottom shadow.
    forms.ASSIGN(app::LIST_SCREEN, app::kBottomDay, "DIC 28, VIE");
    // The escape \xA4 ends at the "o" because that is no hexadecimal digit; a letter from a to f
    // after it would be taken into the number.
    forms.ASSIGN(app::LIST_SCREEN, app::kBottomText, "Cena de fin de a\xA4o con los amigos");
  }

  // Runs the calendar on the keys given so far, with a checkpoint and Esc after them.
  void run_calendar_then_close() {
    // The checkpoint must come before Esc: it keeps the screen with the calendar still open, which
    // last() then gives. After the closing the display holds the list screen again.
    m.keyboard.checkpoint();
    m.keyboard.press(key::kEsc);
    app::CALENDAR(forms);
  }

  // Declared before forms, which is built from m.machine(): members are initialised in the order
  // of their declaration.
  AppMachine m;
  forms::FormService forms{m.machine(), values::built_in_settings()};
};

TEST_F(CalendarTest, OpensOnTodaysMonthWithTheBarOnToday) {
  run_calendar_then_close();
  const HeadlessDisplay& screen = m.keyboard.last();
  EXPECT_EQ(title(screen), "DICIEMBRE 1990");
  // 1 December 1990 was a Saturday, hence weekday 6. The 25th is then cell 25 + 6 = 31 in week
  // order, which is week row 5, weekday 2, where the bar is expected.
  expect_month(screen, 6, 31);
  EXPECT_EQ(day_cell(screen, 1, 6), " 1");
  EXPECT_EQ(heading(screen, 6), "S\u00e1b");
  EXPECT_EQ(day_cell(screen, 5, 2), "25");
  EXPECT_EQ(heading(screen, 2), "Mar");
  EXPECT_EQ(day_cell(screen, 6, 1), "31");
  EXPECT_EQ(bar_cells(screen), (std::vector<GridCell>{{5, 2}}));
  app_test::expect_golden(screen, "calendar_1990_12");
}

TEST_F(CalendarTest, PagesByMonthAndYearAcrossTheEndsOfTheDateRange) {
  // Each key goes with the number of times it is pressed, in order, starting from December 1990.
  struct Case {
    const char* what;
    std::vector<std::pair<forms::KeyCode, int>> keys;
    const char* title;
    int first_weekday;
    int days;
  };
  // The years follow from the counts: 91 times Ctrl-PgUp is December 1899, and two PgDn more
  // February 1900, which has 28 days, while February 2000 has 29. The range with days is 1801 to
  // 2099, so the months just outside it have a title and an empty grid. 1891 years back is the
  // year 99, which must not be taken for 1999.
  const Case cases[] = {
      {"PgDn from December", {{key::kPgDn, 1}}, "  ENERO 1991  ", 2, 31},
      {"PgUp from January", {{key::kPgUp, 12}}, "DICIEMBRE 1989", 5, 31},
      {"PgUp back from January", {{key::kPgDn, 1}, {key::kPgUp, 1}}, "DICIEMBRE 1990", 6, 31},
      {"Ctrl-PgUp keeps the month", {{key::kCtrlPgUp, 1}}, "DICIEMBRE 1989", 5, 31},
      {"Ctrl-PgDn keeps the month",
       {{key::kCtrlPgDn, 1}, {key::kPgUp, 11}},
       "  ENERO 1991  ",
       2,
       31},
      {"odd blank on the left", {{key::kPgUp, 7}}, "   MAYO 1990  ", 2, 31},
      {"February of a leap year", {{key::kCtrlPgDn, 1}, {key::kPgDn, 2}}, " FEBRERO 1992 ", 6, 29},
      {"February 2000", {{key::kCtrlPgDn, 9}, {key::kPgDn, 2}}, " FEBRERO 2000 ", 2, 29},
      {"February 1900", {{key::kCtrlPgUp, 91}, {key::kPgDn, 2}}, " FEBRERO 1900 ", 4, 28},
      {"February 1987 fills four rows",
       {{key::kCtrlPgUp, 4}, {key::kPgDn, 2}},
       " FEBRERO 1987 ",
       0,
       28},
      {"December 1800 is empty", {{key::kCtrlPgUp, 190}}, "DICIEMBRE 1800", 0, 0},
      {"January 1801 after the empty month",
       {{key::kCtrlPgUp, 190}, {key::kPgDn, 1}},
       "  ENERO 1801  ",
       4,
       31},
      {"December 2099", {{key::kCtrlPgDn, 109}}, "DICIEMBRE 2099", 2, 31},
      {"January 2100 is empty", {{key::kCtrlPgDn, 109}, {key::kPgDn, 1}}, "  ENERO 2100  ", 0, 0},
      {"December 2099 after the empty month",
       {{key::kCtrlPgDn, 109}, {key::kPgDn, 1}, {key::kPgUp, 1}},
       "DICIEMBRE 2099",
       2,
       31},
      {"year 99 is no two-digit year", {{key::kCtrlPgUp, 1891}}, " DICIEMBRE 99 ", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    forms::FormService service(machine.machine(), values::built_in_settings());
    for (const auto& [code, times] : c.keys)
      machine.keyboard.press(code, times);
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kEsc);
    app::CALENDAR(service);
    const HeadlessDisplay& screen = machine.keyboard.last();
    EXPECT_EQ(title(screen), c.title);
    expect_month(screen, c.first_weekday, c.days);
    // A month without days has no bar at all, rather than one on a blank cell.
    EXPECT_EQ(bar_cells(screen).size(), c.days > 0 ? 1u : 0u);
  }
}

TEST_F(CalendarTest, MonthWithoutDaysKeepsObeyingItsKeys) {
  m.keyboard.press(key::kCtrlPgUp, 190);  // December 1800
  // Three moves that find no day to go to, each of which must beep.
  m.keyboard.press({key::kLeft, key::kDown, key::kTab});
  m.keyboard.checkpoint();
  // These keys must change nothing and make no sound: the tones are counted after the whole run
  // and are still the three of the moves.
  m.keyboard.press({key::kCtrlEnter, 'x', key::kDel});
  m.keyboard.checkpoint();
  m.keyboard.press(key::kPgDn);
  run_calendar_then_close();
  // Two checkpoints from this test and one from run_calendar_then_close. ASSERT, because the lines
  // below index them.
  ASSERT_EQ(m.keyboard.checkpoints().size(), 3u);
  EXPECT_EQ(title(m.keyboard.checkpoints()[0]), "DICIEMBRE 1800");
  EXPECT_EQ(m.tones().size(), 3u) << "each move without a day beeps";
  EXPECT_EQ(m.keyboard.checkpoints()[1].text(), m.keyboard.checkpoints()[0].text());
  EXPECT_EQ(title(m.keyboard.last()), "  ENERO 1801  ");
  expect_month(m.keyboard.last(), 4, 31);
}

TEST_F(CalendarTest, BarKeepsItsCellOrLandsOnTheFirstSunday) {
  struct Case {
    const char* what;
    std::vector<forms::KeyCode> keys;
    GridCell bar;
    const char* day;
  };
  // The bar belongs to a cell, not to a date. In the first case it goes from the 25th to the 24th
  // and down to the 31st, at {6, 1}; that cell is blank in January 1991, so the bar lands on the
  // first Sunday, the 6th. In the second it stays at {5, 3}, which is the 26th in December and the
  // 30th in January.
  const Case cases[] = {
      // 31 December 1990 is week row 6, Monday; January 1991 has no week row 6.
      {"PgDn from the 31st", {key::kLeft, key::kDown, key::kPgDn}, {2, 0}, " 6"},
      {"PgDn keeps a cell that holds a day", {key::kRight, key::kPgDn}, {5, 3}, "30"},
      {"Ctrl-Home brings back the month, not the bar",
       {key::kRight, key::kPgDn, key::kPgDn, key::kCtrlHome},
       {5, 3},
       "26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppMachine machine;
    machine.date.set(1990, 12, 25);
    forms::FormService service(machine.machine(), values::built_in_settings());
    for (forms::KeyCode code : c.keys)
      machine.keyboard.press(code);
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kEsc);
    app::CALENDAR(service);
    const HeadlessDisplay& screen = machine.keyboard.last();
    // A vector of one cell: the bar must be there and nowhere else.
    EXPECT_EQ(bar_cells(screen), std::vector<GridCell>{c.bar});
    EXPECT_EQ(day_cell(screen, c.bar.week_row, c.bar.weekday), c.day);
  }
}

TEST_F(CalendarTest, CtrlHomeGoesBackToTodaysMonthAndYear) {
  // The keys lead through December 1991 to February 1992, so that both the month and the year have
  // to be brought back.
  m.keyboard.press({key::kCtrlPgDn, key::kPgDn, key::kPgDn, key::kCtrlHome});
  run_calendar_then_close();
  EXPECT_EQ(title(m.keyboard.last()), "DICIEMBRE 1990");
  expect_month(m.keyboard.last(), 6, 31);
}

TEST_F(CalendarTest, SystemDateOutsideTheRangeShowsItsMonthWithoutDays) {
  struct Case {
    const char* what;
    int year, month, day;  // today
    std::vector<forms::KeyCode> keys;
    const char* title;
    int first_weekday;
    int days;
  };
  // Today's own month can be one without days. Paging still works from there, and Ctrl-Home
  // returns to it even from a month that has days.
  const Case cases[] = {
      {"after 2099", 2100, 6, 15, {}, "  JUNIO 2100  ", 0, 0},
      {"back into the range", 2100, 6, 15, {key::kCtrlPgUp}, "  JUNIO 2099  ", 1, 30},
      {"before 1801", 1800, 12, 31, {}, "DICIEMBRE 1800", 0, 0},
      {"Ctrl-Home from inside the range",
       1800,
       12,
       31,
       {key::kPgDn, key::kCtrlHome},
       "DICIEMBRE 1800",
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppMachine machine;
    machine.date.set(c.year, c.month, c.day);
    forms::FormService service(machine.machine(), values::built_in_settings());
    for (forms::KeyCode code : c.keys)
      machine.keyboard.press(code);
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kEsc);
    app::CALENDAR(service);
    EXPECT_EQ(title(machine.keyboard.last()), c.title);
    expect_month(machine.keyboard.last(), c.first_weekday, c.days);
  }
}

TEST_F(CalendarTest, RectangleGrowsOneFramePerStep) {
  run_calendar_then_close();
  // The cyan block of each opening step.
  const Block steps[] = {
      {10, 59, 10, 61}, {9, 57, 11, 63}, {8, 53, 12, 67}, {6, 49, 14, 71}, {4, 46, 16, 73}};
  EXPECT_TRUE(m.waits().empty()) << "no timer period is waited";
  const auto& holds = m.holds();
  // ASSERT, because the loop indexes steps, which has five entries, by the number of holds.
  ASSERT_EQ(holds.size(), 5u);
  for (std::size_t i = 0; i < holds.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    EXPECT_EQ(cells_of_colour(holds[i].screen, 0x30), steps[i]);
  }
}

TEST_F(CalendarTest, KeysThatOnlyCompleteTheBarRedrawWithoutReopening) {
  m.keyboard.press({key::kCtrlEnter, key::kBackspace, key::kIns, key::kDel, 'a'});
  run_calendar_then_close();
  // Five holds are those of the one opening; opening again would have added its own.
  EXPECT_EQ(m.holds().size(), 5u) << "the rectangle was replayed";
  EXPECT_EQ(title(m.keyboard.last()), "DICIEMBRE 1990");
  EXPECT_EQ(bar_cells(m.keyboard.last()), (std::vector<GridCell>{{5, 2}}));
}

TEST_F(CalendarTest, FreeMemoryShowsTheMachinesFigureInSixDigits) {
  struct Case {
    std::uint64_t bytes;
    const char* shown;
  };
  // Six digits and the point fill seven columns: a smaller figure is padded on the left, and one
  // above 999.999 is shown as that.
  const Case cases[] = {{356432, "356.432"}, {5000, "  5.000"}, {12'345'678, "999.999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    AppMachine machine;
    machine.memory.set(c.bytes);
    forms::FormService service(machine.machine(), values::built_in_settings());
    machine.keyboard.checkpoint();
    machine.keyboard.press(key::kEsc);
    app::CALENDAR(service);
    EXPECT_EQ(text_at(machine.keyboard.last(), kMemoryRow, 62, 68), c.shown);
    // The whole line has 28 columns: 15 of label, 7 of figure, 6 of unit. The figure therefore
    // starts at 47 + 15 = 62, the column read above.
    EXPECT_EQ(text_at(machine.keyboard.last(), kMemoryRow, 47, 74),
              "Memoria libre: " + std::string(c.shown) + " Bytes");
  }
}

TEST_F(CalendarTest, ClosingPutsBackTheListScreenCellForCell) {
  // A copy, taken before the calendar first draws over the list screen.
  const HeadlessDisplay before = m.display;
  // Both closing keys run on the same machine, so the second opening starts from what the first
  // closing put back. Paging first makes the calendar redraw before it has to restore.
  for (forms::KeyCode closing : {key::kEsc, key::kEnter}) {
    m.keyboard.press({key::kPgDn, key::kCtrlPgUp});
    m.keyboard.press(closing);
    app::CALENDAR(forms);
    EXPECT_EQ(m.display.text(), before.text());
    // Equal text could still hide cells left in the calendar's colours or its shadow.
    EXPECT_EQ(m.display.attributes(), before.attributes());
  }
}

}  // namespace
