// The iCalendar reader. libical parses the content and expands the yearly rules; this reader
// only finds the line where each component begins (libical keeps no lines) by the BEGIN lines
// of the input, in order, which are the components libical gives in the same order.
#include "calendars/icalendar_reader.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell_run.hpp"

namespace calendars {
namespace {

struct ComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree {
  void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// A BEGIN or END line of the input: its component's name, upper case.
struct Delimiter {
  int line = 0;
  bool begins = false;
  std::string name;
};

std::vector<Delimiter> delimiters(std::string_view bytes) {
  std::vector<Delimiter> found;
  int number = 0;
  while (!bytes.empty()) {
    ++number;
    const std::size_t end = bytes.find('\n');
    std::string line(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    const std::string head = upper(line.substr(0, 6));
    if (head == "BEGIN:" || head.starts_with("END:"))
      found.push_back({number, head == "BEGIN:", upper(line.substr(head == "BEGIN:" ? 6 : 4))});
  }
  return found;
}

// The first component of the input that does not end, or an END where the component it names
// is not the one open; empty when every BEGIN has its END. libical passes over some of these
// (an END before any BEGIN ends the calendar there, and the events behind it are lost without a
// word), so the input is checked before it is read.
std::string structure_fault(const std::vector<Delimiter>& found) {
  std::vector<const Delimiter*> open;
  for (const Delimiter& delimiter : found) {
    if (delimiter.begins) {
      open.push_back(&delimiter);
    } else if (open.empty() || open.back()->name != delimiter.name) {
      const bool begun = std::any_of(open.begin(), open.end(), [&](const Delimiter* begin) {
        return begin->name == delimiter.name;
      });
      return "line " + std::to_string(delimiter.line) + ": END:" + delimiter.name +
             (begun ? " where BEGIN:" + open.back()->name + " of line " +
                          std::to_string(open.back()->line) + " has not ended"
                    : " without its BEGIN");
    } else {
      open.pop_back();
    }
  }
  if (!open.empty())
    return "line " + std::to_string(open.front()->line) + ": BEGIN:" + open.front()->name +
           " does not end (no END:" + open.front()->name + ")";
  return {};
}

// The line of every component: the n-th component of a kind in libical's order begins on the
// n-th BEGIN line of that kind, when the input has as many of them as libical made (a damaged
// input may have more; its components of that kind are then named without their lines).
class ComponentLines {
 public:
  ComponentLines(icalcomponent* root, const std::vector<Delimiter>& found) {
    std::map<std::string, std::vector<int>> begins;
    for (const Delimiter& delimiter : found)
      if (delimiter.begins) begins[delimiter.name].push_back(delimiter.line);
    std::map<std::string, std::vector<icalcomponent*>> made;
    walk(root, made);
    for (const auto& [kind, components] : made) {
      const std::vector<int>& lines = begins[kind];
      if (lines.size() != components.size()) continue;
      for (std::size_t i = 0; i < components.size(); ++i)
        lines_[components[i]] = lines[i];
    }
  }
  int line(icalcomponent* component) const {
    const auto found = lines_.find(component);
    return found == lines_.end() ? 0 : found->second;
  }

 private:
  static void walk(icalcomponent* component,
                   std::map<std::string, std::vector<icalcomponent*>>& made) {
    // XROOT, libical's root over several calendars, has no line of its own.
    if (icalcomponent_isa(component) != ICAL_XROOT_COMPONENT) {
      const char* name = icalcomponent_kind_to_string(icalcomponent_isa(component));
      made[upper(name == nullptr ? "" : name)].push_back(component);
    }
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         child != nullptr; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
      walk(child, made);
  }
  std::map<icalcomponent*, int> lines_;
};

std::string text_of(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

int count_of(icalcomponent* event, icalproperty_kind kind) {
  return icalcomponent_count_properties(event, kind);
}

// libical's complaint about a property that the note is made of, which it removed; empty when
// there is none.
std::string parse_error(icalcomponent* event) {
  for (icalproperty* error = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
       error != nullptr; error = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
    const std::string text = text_of(icalproperty_get_xlicerror(error));
    for (const char* property :
         {"DTSTART", "RRULE", "RDATE", "SUMMARY", "DESCRIPTION", "STATUS", "RECURRENCE-ID"})
      if (text.find(property) != std::string::npos) return text;
  }
  return {};
}

std::string two_digits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

std::string iso_date(const icaltimetype& time) {
  return std::to_string(time.year) + "-" + two_digits(time.month) + "-" + two_digits(time.day);
}

bool is_leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The occurrences of the rule in the years from the start's to the start's + years - 1; at
// most two a year are asked for, so that a rule that gives more is known without expanding all.
std::vector<icaltimetype> occurrences(const icalrecurrencetype& rule, const icaltimetype& start,
                                      int years) {
  std::vector<icaltimetype> found;
  std::unique_ptr<icalrecur_iterator, IteratorFree> iterator(icalrecur_iterator_new(rule, start));
  if (!iterator) return found;
  while (found.size() < static_cast<std::size_t>(2 * years)) {
    const icaltimetype next = icalrecur_iterator_next(iterator.get());
    if (icaltime_is_null_time(next) || next.year >= start.year + years) break;
    found.push_back(next);
  }
  return found;
}

// Whether a yearly rule without COUNT, UNTIL or an interval gives one day every year, the
// start's month and day. For a start on 29 February, the program's own rule (1 March in a
// common year) is no change; 29 February alone (each leap year, nothing between) or 28
// February in common years is taken, and named in change.
bool same_day_every_year(const icalrecurrencetype& rule, const icaltimetype& start,
                         std::string& change) {
  // Nine years hold two leap years and the common ones between.
  constexpr int kYears = 9;
  const std::vector<icaltimetype> found = occurrences(rule, start, kYears);
  if (start.month != 2 || start.day != 29) {
    if (found.size() != kYears) return false;
    for (int i = 0; i < kYears; ++i)
      if (found[i].year != start.year + i || found[i].month != start.month ||
          found[i].day != start.day)
        return false;
    return true;
  }
  int common_years = 0;
  int february_28 = 0;
  int year = start.year;
  for (const icaltimetype& next : found) {
    if (next.year < year) return false;  // twice in a year
    year = next.year + 1;
    if (is_leap(next.year)) {
      if (next.month != 2 || next.day != 29) return false;
    } else if (next.month == 3 && next.day == 1) {
      ++common_years;
    } else if (next.month == 2 && next.day == 28) {
      ++common_years;
      ++february_28;
    } else {
      return false;
    }
  }
  int leap_years = 0;
  for (int y = start.year; y < start.year + kYears; ++y)
    leap_years += is_leap(y) ? 1 : 0;
  if (static_cast<int>(found.size()) - common_years != leap_years) return false;
  if (common_years == 0)
    change =
        "it comes back every leap year on 29 February; the note comes in common years on "
        "1 March";
  else if (common_years != kYears - leap_years)
    return false;
  else if (february_28 > 0)
    change = "it comes back on 28 February in common years; the note comes on 1 March";
  return true;
}

// Why the rule cannot be a note's; empty when it is a yearly rule of one day.
std::string rule_refusal(const icalrecurrencetype& rule, const icaltimetype& start,
                         std::string& change) {
  if (rule.freq != ICAL_YEARLY_RECURRENCE) {
    std::string frequency = text_of(icalrecur_freq_to_string(rule.freq));
    for (char& c : frequency)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "it repeats " + frequency + ", and a note comes once or every year";
  }
  if (rule.interval > 1)
    return "it repeats every " + std::to_string(rule.interval) +
           " years, and a note comes once or every year";
  if (rule.count > 0)
    return "it repeats " + std::to_string(rule.count) + " times (COUNT), and a note has no end";
  if (!icaltime_is_null_time(rule.until))
    return "it repeats until " + iso_date(rule.until) + " (UNTIL), and a note has no end";
  if (rule.rscale != nullptr && upper(rule.rscale) != "GREGORIAN")
    return std::string("it repeats in another calendar (RSCALE=") + rule.rscale + ")";
  if (!same_day_every_year(rule, start, change))
    return "it does not come back on the same day every year";
  return {};
}

std::string skipped_component(icalcomponent_kind kind) {
  switch (kind) {
    case ICAL_VTODO_COMPONENT:
      return "a task (VTODO)";
    case ICAL_VJOURNAL_COMPONENT:
      return "a journal entry (VJOURNAL)";
    case ICAL_VFREEBUSY_COMPONENT:
      return "busy times (VFREEBUSY)";
    default:
      // libical names the kinds it knows; the others are no less skipped.
      return "a " +
             (text_of(icalcomponent_kind_to_string(kind)).empty()
                  ? std::string("non-standard")
                  : text_of(icalcomponent_kind_to_string(kind))) +
             " component";
  }
}

// The event as an occasion, or the report of why it gives none.
void add_event(icalcomponent* event, int line, Occasions& occasions) {
  const auto report = [&](Verdict verdict, std::string reason) {
    const std::string summary = text_of(icalcomponent_get_summary(event));
    occasions.reports.push_back(
        {line, verdict, (summary.empty() ? "an event" : "\"" + summary + "\"") + ": " + reason});
  };
  if (std::string error = parse_error(event); !error.empty())
    return report(Verdict::kRefused, "libical cannot read it: " + error);
  if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr)
    return report(Verdict::kSkipped, "a changed occurrence of a repeating event (RECURRENCE-ID)");
  if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
    return report(Verdict::kSkipped, "a cancelled event");
  icalproperty* start_property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
  if (start_property == nullptr) return report(Verdict::kRefused, "it has no start (DTSTART)");
  const icaltimetype start = icalproperty_get_dtstart(start_property);
  if (count_of(event, ICAL_RDATE_PROPERTY) > 0)
    return report(Verdict::kRefused, "it has further dates (RDATE) that a note cannot hold");
  const int rules = count_of(event, ICAL_RRULE_PROPERTY);
  if (rules > 1) return report(Verdict::kRefused, "it has more than one rule (RRULE)");
  Occasion occasion{.line = line,
                    .year = start.year,
                    .month = start.month,
                    .day = start.day,
                    .yearly = rules == 1,
                    .text = text_of(icalcomponent_get_summary(event)),
                    .comment = text_of(icalcomponent_get_description(event)),
                    .day_change = {}};
  if (rules == 1) {
    const icalrecurrencetype rule =
        icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
    if (std::string refusal = rule_refusal(rule, start, occasion.day_change); !refusal.empty())
      return report(Verdict::kRefused, refusal);
    if (count_of(event, ICAL_EXDATE_PROPERTY) > 0)
      occasion.day_change += std::string(occasion.day_change.empty() ? "" : "; ") +
                             "its exceptions (EXDATE) are not kept: the note comes every year";
  }
  occasions.occasions.push_back(std::move(occasion));
}

void add_calendar(icalcomponent* calendar, const ComponentLines& lines, Occasions& occasions) {
  for (icalcomponent* item = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT);
       item != nullptr; item = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
    const icalcomponent_kind kind = icalcomponent_isa(item);
    if (kind == ICAL_VEVENT_COMPONENT)
      add_event(item, lines.line(item), occasions);
    else if (kind != ICAL_VTIMEZONE_COMPONENT)
      occasions.reports.push_back({lines.line(item), Verdict::kSkipped, skipped_component(kind)});
  }
}

}  // namespace

Occasions read_icalendar_occasions(std::string_view bytes) {
  Occasions occasions;
  // libical reads a C string: a NUL byte would end the input early.
  const std::vector<Delimiter> found = delimiters(bytes);
  occasions.failure = structure_fault(found);
  if (!occasions.failure.empty()) return occasions;
  const std::string text(bytes);
  // libical writes some warnings of its own on standard error; the reports say it in the
  // program's words.
  const platform::QuietStandardError quiet;
  Component root(icalparser_parse_string(text.c_str()));
  if (!root) {
    occasions.failure = "not an iCalendar file that libical can read";
    return occasions;
  }
  const ComponentLines lines(root.get(), found);
  if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
    for (icalcomponent* calendar =
             icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT);
         calendar != nullptr;
         calendar = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT))
      add_calendar(calendar, lines, occasions);
  } else {
    add_calendar(root.get(), lines, occasions);
  }
  return occasions;
}

}  // namespace calendars
