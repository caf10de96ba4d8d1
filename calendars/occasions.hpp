// What the readers of calendars and address books give the mapping to notes: each item that
// falls on a day (an event, a birthday, an anniversary) with its texts in UTF-8, and each item
// that gives no note, or a changed one, with its line and the reason.
#pragma once

#include <string>
#include <vector>

namespace calendars {

// What became of an item that is not taken as it is.
enum class Verdict {
  kRefused,  // the file cannot hold it (a weekly event, a partial date ...)
  kSkipped,  // not a note (a task, a cancelled event, a one-time event of a past day ...)
  kChanged,  // taken, but not exactly as given (its text, or the day it comes back on)
};

struct ItemReport {
  int line = 0;  // of the input, from 1; 0 when it is the input as a whole
  Verdict verdict = Verdict::kRefused;
  std::string reason;
};

// An item that falls on a day.
struct Occasion {
  int line = 0;
  int year = 0;  // 0 when the item gives none (a birthday without its year)
  int month = 0;
  int day = 0;
  bool yearly = false;
  std::string text;     // UTF-8
  std::string comment;  // UTF-8
  // How the day it comes back on differs from the item's own (empty when it does not).
  std::string day_change;
};

struct Occasions {
  std::vector<Occasion> occasions;
  std::vector<ItemReport> reports;
  // Why the input as a whole cannot be read; nothing of it is then taken.
  std::string failure;
};

}  // namespace calendars
