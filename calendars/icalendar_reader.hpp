// A reader of calendars (iCalendar, RFC 5545) through libical: each event as an occasion on the
// day of its start, once or every year; what a note cannot hold refused and named, what is no
// note (tasks, journal entries, busy times, cancelled events) skipped.
#pragma once

#include <string_view>

#include "calendars/occasions.hpp"

namespace calendars {

// The events of the input, in their order; every calendar of it when it holds several. An
// event starts on the date of its DTSTART (a date-time's date in its own time zone). A yearly
// rule is taken when it gives one day every year, its start's month and day (for 29 February:
// that day in leap years and 1 March in common ones; a rule that gives 29 February alone is
// taken as such, its common years named as a change); other rules, and a rule with COUNT or
// UNTIL, are refused. An input that libical cannot read (a component that does not end, for
// one) fails as a whole.
Occasions read_icalendar_occasions(std::string_view bytes);

}  // namespace calendars
