// CALENDAR: opens the growing rectangle and the calendar window, fills the month shown, lets
// the bar move over the days and pages by month and year until Enter or Esc.
#include "app/calendar.hpp"

#include <algorithm>
#include <iterator>
#include <string>

#include "forms/keys.hpp"
#include "values/dates.hpp"
#include "values/values.hpp"

namespace app {

namespace {

using forms::FormService;
using forms::KeyCode;
namespace key = forms::key;

// The first and last years of the day numbers. The calendar reads no two-digit year: year 99
// is the year 99, which has no valid day.
constexpr std::int32_t kFirstYear = 1801;
constexpr std::int32_t kLastYear = 2099;

std::uint8_t cell_of(int week_order_cell) {
  return CELL_MAP[static_cast<std::size_t>(week_order_cell - 1)];
}

// The days the grid shows for the month: none for a month outside the range of dates.
int days_shown(std::int32_t month, std::int32_t year) {
  if (year < kFirstYear || year > kLastYear) return 0;
  return values::days_in_month(static_cast<int>(month), static_cast<int>(year));
}

// The keys that complete the bar's field and so reach the key table of the calendar.
bool completes_selection(KeyCode code) {
  switch (code) {
    case key::kEnter:
    case key::kEsc:
    case key::kCtrlEnter:
    case key::kCtrlHome:
    case key::kPgUp:
    case key::kPgDn:
    case key::kCtrlPgUp:
    case key::kCtrlPgDn:
    case key::kBackspace:
    case key::kIns:
    case key::kDel:
      return true;
    default:
      return key::is_character(code);
  }
}

class Calendar {
 public:
  explicit Calendar(FormService& forms) : forms_(forms) {}

  void run() {
    open_windows();
    forms_.CLEAR_ALERTS();
    for (KeyCode alert : {key::kCtrlHome, key::kEsc, key::kEnter, key::kCtrlEnter})
      forms_.SET_ALERT(alert);
    const std::int32_t today = show_todays_month();
    const std::int32_t t = values::DAY(today);
    // The 1st falls on weekday (today - t + 1) mod 7, so day t is week-order cell that + t.
    CELL_INDEX = cell_of(values::remainder(today - t + 1, 7) + t);
    for (;;) {
      draw_month();
      switch (select_day()) {
        case key::kEnter:
        case key::kEsc:
          close_windows();
          return;
        case key::kPgUp:
          reopen();
          --SHOWN_MONTH;
          break;
        case key::kPgDn:
          reopen();
          ++SHOWN_MONTH;
          break;
        case key::kCtrlPgUp:
          reopen();
          --SHOWN_YEAR;
          break;
        case key::kCtrlPgDn:
          reopen();
          ++SHOWN_YEAR;
          break;
        case key::kCtrlHome:
          reopen();
          show_todays_month();
          break;
        default:  // the same month is drawn again, without reopening
          break;
      }
      if (SHOWN_MONTH < 1) {
        --SHOWN_YEAR;
        SHOWN_MONTH = 12;
      }
      if (SHOWN_MONTH > 12) {
        ++SHOWN_YEAR;
        SHOWN_MONTH = 1;
      }
    }
  }

 private:
  // Today's month and year become the month shown; returns today's day number. A system date
  // outside the range of dates has no day number (0): its own month is shown, with no day, and
  // pages like any other.
  std::int32_t show_todays_month() {
    const std::int32_t today = values::TODAY(forms_.machine().date);
    if (today != 0) {
      SHOWN_MONTH = values::MONTH(today);
      SHOWN_YEAR = values::YEAR(today);
    } else {
      const platform::CivilDate date = forms_.machine().date.today();
      SHOWN_MONTH = std::clamp(date.month, 1, 12);
      SHOWN_YEAR = date.year;
    }
    return today;
  }

  void open_windows() {
    for (const forms::Screen& step : OPENING_STEPS) {
      forms_.OPEN_SCREEN(step);
      // Each step stays on display for one display frame: the rectangle is seen growing, and
      // the whole calendar is there within a tenth of a second.
      forms_.machine().display.hold_frame();
    }
    forms_.OPEN_SCREEN(CAL_SCREEN, variables_);
  }

  void close_windows() {
    forms_.CLOSE_SCREEN(CAL_SCREEN);
    for (auto step = std::rbegin(OPENING_STEPS); step != std::rend(OPENING_STEPS); ++step)
      forms_.CLOSE_SCREEN(*step);
  }

  // Closing and opening again empties the grid and replays the growing rectangle.
  void reopen() {
    close_windows();
    open_windows();
  }

  // Title, days and free memory of the month shown. The cells of the days that do not exist
  // stay blank from the opening of the window.
  void draw_month() {
    const std::uint8_t saved = CELL_INDEX;
    forms_.ASSIGN(
        CAL_SCREEN, kCalTitle,
        values::CENTER(std::string(MONTH_NAMES[static_cast<std::size_t>(SHOWN_MONTH - 1)]) + " " +
                           values::to_text(SHOWN_YEAR),
                       14));
    days_ = days_shown(SHOWN_MONTH, SHOWN_YEAR);
    const std::int32_t FIRST_WEEKDAY =
        days_ > 0 ? values::remainder(values::DATE(SHOWN_MONTH, 1, SHOWN_YEAR), 7) : 0;
    for (std::int32_t n = 1; n <= days_; ++n) {
      CELL_INDEX = cell_of(n + FIRST_WEEKDAY);
      forms_.ASSIGN(CAL_SCREEN, kDayCell, n);
    }
    CELL_INDEX = saved;
    forms_.ASSIGN(CAL_SCREEN, kFreeMemory, free_memory());
  }

  std::int32_t free_memory() { return values::FREE_BYTES(forms_.machine().memory); }

  // The bar moves over the days until a key completes its field; that key is returned. A month
  // with no day has no cell for the bar: no bar is shown, and the keys that would complete the
  // field are read one at a time, every other key beeps.
  KeyCode select_day() {
    if (days_ > 0) {
      forms_.ACCEPT();
      return forms_.LAST_KEY();
    }
    for (;;) {
      forms_.ASK();
      if (completes_selection(forms_.LAST_KEY())) return forms_.LAST_KEY();
      forms_.ERROR_BEEP();
    }
  }

  FormService& forms_;
  std::int32_t SHOWN_MONTH = 1;
  std::int32_t SHOWN_YEAR = kFirstYear;
  std::uint8_t CELL_INDEX = 1;
  int days_ = 0;
  // The day grid's index variable and the bar's variable.
  const values::Variable variables_[1] = {values::Variable(CELL_INDEX)};
};

}  // namespace

void CALENDAR(FormService& forms) {
  Calendar(forms).run();
}

}  // namespace app
