// The shared parts of the whole-program tests: directories, files, notes files, the launch.
#include "tests/e2e/program_run.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace e2e {

namespace {

// Day 98255 is 1 January 2070; the notes fall on the days after it, 300 to a day, so that many
// share a date (and keep their order) and 65535 of them end before the last five-digit day.
constexpr int kFirstDay = 98255;
constexpr int kNotesPerDay = 300;
constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char* kDayNames[] = {"DOM", "LUN", "MAR", "MIE", "JUE", "VIE", "SAB"};

std::string note_line(int k) {
  using namespace std::chrono;
  const int day = kFirstDay + k / kNotesPerDay;
  // Day 4 is 1 January 1801.
  const year_month_day date{sys_days{year{1801} / January / 1} + days{day - 4}};
  char line[128];
  std::snprintf(line, sizeof line, "%05dP%s %2u, %sNOTA %d\r\n", day,
                kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()),
                kDayNames[day % 7], k);
  return line;
}

}  // namespace

std::string notes_file(int n) {
  std::string bytes;
  for (int k = 0; k < n; ++k)
    bytes += note_line(k);
  return bytes;
}

Launch program_in(const TestDirectory& directory, std::vector<std::string> prefix,
                  const char* binary) {
  prefix.push_back(binary ? binary : AGENDOR9_BINARY);
  return {.command = prefix, .directory = directory.path()};
}

bool shows(PtyTerminal& terminal, std::string_view text, int timeout_ms) {
  return terminal.wait_for(text, timeout_ms);
}

bool nobody_ids(uid_t& uid, gid_t& gid) {
  const passwd* user = getpwnam("nobody");
  const group* nogroup = getgrnam("nogroup");
  if (!user || !nogroup) return false;
  uid = user->pw_uid;
  gid = nogroup->gr_gid;
  return true;
}

std::optional<std::vector<std::string>> bound_by_permissions() {
  if (geteuid() != 0) return std::vector<std::string>{};
  uid_t uid;
  gid_t gid;
  if (!nobody_ids(uid, gid)) return std::nullopt;
  const std::vector<std::string> prefix = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                           "--clear-groups"};
  std::vector<std::string> probe = prefix;
  probe.insert(probe.end(), {AGENDOR9_BINARY, "--version"});
  if (run_without_terminal(probe).status != 0) return std::nullopt;
  return prefix;
}

}  // namespace e2e
