// The world of the sync's end-to-end tests, all in the test's own directory: Debian's Radicale
// as the CalDAV server on 127.0.0.1 (a free port, its storage here), vdirsyncer between it and
// two vdirs (the program's, and one that stands for a phone), and the notes.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {

class CaldavWorld {
 public:
  // The Debian package that the world needs and is not installed; empty when all are.
  static std::string missing_package();

  // Starts the server, makes the calendar "personal" on it and the two vdirs of it, and lets
  // vdirsyncer find them. ready() tells whether all of that went well, and problem() why not.
  explicit CaldavWorld(const TestDirectory& root);
  CaldavWorld(const CaldavWorld&) = delete;
  CaldavWorld& operator=(const CaldavWorld&) = delete;
  ~CaldavWorld();

  bool ready() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

  std::string notes() const { return root_ + "/notas"; }
  std::string vdir() const { return root_ + "/vdir/personal"; }
  std::string phone() const { return root_ + "/telefono/personal"; }

  // vdirsyncer's sync of one pair ("agenda" or "telefono"); empty, or what it said on failure.
  std::string vdirsyncer_sync(const std::string& pair) const;
  // agendor9 --sync of the notes with the program's vdir on the date (YYYY-MM-DD), through the
  // program given (the built one by default).
  ShellRun sync(const std::string& date, const std::string& program = AGENDOR9_BINARY,
                const std::vector<std::string>& environment = {}) const;
  // The round of the timer: vdirsyncer, the program, vdirsyncer; the program's run, or a run
  // with code -1 and vdirsyncer's words when vdirsyncer failed.
  ShellRun round(const std::string& date) const;
  // What the phone has: a sync of its pair, then the summaries of its events, sorted, one a
  // line.
  std::string phone_summaries() const;

  // Stops the server, and starts it again on its port (for a test that puts back a copy of
  // the whole directory meanwhile); start() gives the problem, empty when it runs.
  void stop();
  std::string start();

 private:
  std::string root_;
  int port_ = 0;
  pid_t server_ = -1;
  std::string problem_;
};

}  // namespace e2e
