// The sync with a real CalDAV server: Radicale on 127.0.0.1, vdirsyncer between it and the
// program's vdir, and a second vdirsyncer pair standing for a phone. The rounds are the timer's
// (vdirsyncer, agendor9 --sync, vdirsyncer); notes reach the phone and the phone's events the
// notes, both ways, through the program's own screens too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/caldav_world.hpp"
#include "tests/e2e/fake_date.hpp"
#include "tests/e2e/program_run.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kToday[] = "2026-12-30";

// An event file as the phone's calendar makes it.
std::string phone_event(const std::string& uid, const std::string& start, const std::string& rule,
                        const std::string& summary) {
  std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//ES\r\nBEGIN:VEVENT\r\nUID:" + uid +
      "\r\nDTSTAMP:20261201T080000Z\r\nDTSTART;VALUE=DATE:" + start + "\r\n";
  if (!rule.empty()) text += "RRULE:" + rule + "\r\n";
  return text + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class SyncServer : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = CaldavWorld::missing_package(); !missing.empty())
      GTEST_SKIP() << missing << " is not installed (scripts/deps.sh installs it)";
    world_ = std::make_unique<CaldavWorld>(root_);
    ASSERT_TRUE(world_->ready()) << world_->problem();
  }

  std::string notes_file() const { return read_bytes(world_->notes() + "/AGENDO.FIL"); }
  void phone_writes(const std::string& name, const std::string& bytes) const {
    write_bytes(world_->phone() + "/" + name, bytes);
  }
  // A round on the date that must agree without anything left alone.
  void agreed_round(const char* date = kToday) const {
    const ShellRun run = world_->round(date);
    EXPECT_EQ(run.code, 0) << run.err;
  }

  TestDirectory root_;
  std::unique_ptr<CaldavWorld> world_;
};

TEST_F(SyncServer, NotesReachThePhoneAndThePhonesEventsTheNotes) {
  write_bytes(world_->notes() + "/AGENDO.FIL",
              "82907PDEC 25, SABNavidad\r\n82618SMAR 11, JUEDentista\r\n");
  const ShellRun first = world_->round(kToday);
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out,
            "sent: 11/03/2027 JUE SOLO 1 VEZ Dentista\nsent: 25/12/2027 SAB PERMANENTE Navidad\n");
  EXPECT_EQ(world_->phone_summaries(), "Dentista\nNavidad\n");

  // Added on the phone: the notes have it, and the program greets it on its day.
  phone_writes("ana.ics", phone_event("tel-ana", "19900415", "FREQ=YEARLY", "Cumple de Ana"));
  ASSERT_EQ(world_->phone_summaries(), "Cumple de Ana\nDentista\nNavidad\n");
  agreed_round();
  EXPECT_EQ(notes_file(),
            "82618SMAR 11, JUEDentista\r\n82653PAPR 15, JUECumple de Ana\r\n"
            "82907PDEC 25, SABNavidad\r\n");
  const ShellRun greeted = run_from_shell({.arguments = {"-C", world_->notes(), "--today"},
                                           .directory = root_.path(),
                                           .date = "2027-04-15"});
  EXPECT_EQ(greeted.out, "15/04/2027 JUE PERMANENTE Cumple de Ana\n");

  // Edited on the phone: the note follows.
  phone_writes("ana.ics", phone_event("tel-ana", "19900415", "FREQ=YEARLY",
                                      "Cumple de Ana Mar\xC3\xAD"
                                      "a"));
  world_->phone_summaries();
  agreed_round();
  EXPECT_EQ(notes_file(),
            "82618SMAR 11, JUEDentista\r\n82653PAPR 15, JUECumple de Ana Mar\xA1"
            "a\r\n"
            "82907PDEC 25, SABNavidad\r\n");

  // Deleted on the phone: the note goes.
  fs::remove(world_->phone() + "/ana.ics");
  ASSERT_EQ(world_->phone_summaries(), "Dentista\nNavidad\n");
  agreed_round();
  EXPECT_EQ(notes_file(), "82618SMAR 11, JUEDentista\r\n82907PDEC 25, SABNavidad\r\n");
  EXPECT_EQ(world_->round(kToday).out, "");
}

// The screens on the date, in a terminal: the keys typed, the list saved with Ctrl-Enter.
void in_the_screens(const std::string& notes, const std::vector<std::string>& keys) {
  PtyTerminal terminal({.command = {AGENDOR9_BINARY},
                        .directory = notes,
                        .environment = fake_date_environment(kToday)});
  ASSERT_TRUE(shows(terminal, "ANIVERSARIOS")) << terminal.screen_text();
  for (const std::string& key : keys) {
    terminal.type(key);
    terminal.pump(80);
  }
  terminal.type(keys::kCtrlEnter);
  const int status = terminal.wait_exit(kStartMs);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << terminal.screen_text();
}

TEST_F(SyncServer, ANoteAddedCorrectedAndDeletedInTheScreensReachesThePhone) {
  // Christmas stays throughout: vdirsyncer refuses to empty a calendar on its own.
  const std::string christmas = "82907PDEC 25, SABNavidad\r\n";
  write_bytes(world_->notes() + "/AGENDO.FIL", christmas);
  agreed_round();
  // Added: the date, PERMANENTE, the text and the comment, Ctrl-Enter completing the form.
  in_the_screens(world_->notes(), {std::string(keys::kIns), "0704", "\r", "\r", "Boda de Luis",
                                   "\r", "Iglesia", "\r", std::string(keys::kCtrlEnter)});
  ASSERT_EQ(notes_file(),
            "82733PJUL  4, DOMBoda de Luis                          Iglesia\r\n" + christmas);
  agreed_round();
  EXPECT_EQ(world_->phone_summaries(), "Boda de Luis\nNavidad\n");

  // Corrected on the list's first line: the text typed again over the old one.
  in_the_screens(world_->notes(), {std::string(keys::kEnter), "\r", "\r", "Boda de Luis y Eva",
                                   "\r", "\r", std::string(keys::kCtrlEnter)});
  ASSERT_EQ(notes_file(),
            "82733PJUL  4, DOMBoda de Luis y Eva                    Iglesia\r\n" + christmas);
  agreed_round();
  EXPECT_EQ(world_->phone_summaries(), "Boda de Luis y Eva\nNavidad\n");

  // Deleted.
  in_the_screens(world_->notes(), {std::string(keys::kDel)});
  ASSERT_EQ(notes_file(), christmas);
  agreed_round();
  EXPECT_EQ(world_->phone_summaries(), "Navidad\n");
}

TEST_F(SyncServer, BothSidesChangingOneNoteKeepBoth) {
  write_bytes(world_->notes() + "/AGENDO.FIL", "82907PDEC 25, SABNavidad\r\n");
  agreed_round();
  ASSERT_EQ(world_->phone_summaries(), "Navidad\n");
  const fs::path on_phone = fs::directory_iterator(world_->phone())->path();
  std::string edited = read_bytes(on_phone.string());
  edited.replace(edited.find("SUMMARY:Navidad"), 15, "SUMMARY:Navidad con los abuelos");
  write_bytes(on_phone.string(), edited);
  world_->phone_summaries();
  write_bytes(world_->notes() + "/AGENDO.FIL", "82907PDEC 25, SABNavidad en casa\r\n");

  const ShellRun both = world_->round(kToday);
  EXPECT_EQ(both.code, 1) << both.err;
  EXPECT_NE(both.out.find("conflict, both kept: 25/12/2027 SAB PERMANENTE Navidad con los "
                          "abuelos"),
            std::string::npos)
      << both.out;
  EXPECT_EQ(notes_file(),
            "82907PDEC 25, SABNavidad en casa\r\n82907PDEC 25, SABNavidad con los abuelos\r\n");
  EXPECT_EQ(world_->phone_summaries(), "Navidad con los abuelos\nNavidad en casa\n");
  agreed_round();
  EXPECT_EQ(world_->phone_summaries(), "Navidad con los abuelos\nNavidad en casa\n");
}

TEST_F(SyncServer, AWeeklyEventStaysUntouchedAndIsNamedOnce) {
  const std::string gym = phone_event("tel-gym", "20270104", "FREQ=WEEKLY", "Gimnasio");
  phone_writes("gym.ics", gym);
  world_->phone_summaries();
  const ShellRun first = world_->round(kToday);
  EXPECT_EQ(first.code, 1);
  EXPECT_NE(first.err.find("left alone: "), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("it repeats weekly"), std::string::npos) << first.err;
  EXPECT_EQ(notes_file(), "");
  const ShellRun second = world_->round(kToday);
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.err, "");
  world_->phone_summaries();
  EXPECT_EQ(read_bytes(world_->phone() + "/gym.ics"), gym);
}

TEST_F(SyncServer, TheScreensOpenOnTheNotesRefuseTheSync) {
  write_bytes(world_->notes() + "/AGENDO.FIL", "82907PDEC 25, SABNavidad\r\n");
  PtyTerminal screens({.command = {AGENDOR9_BINARY},
                       .directory = world_->notes(),
                       .environment = fake_date_environment(kToday)});
  ASSERT_TRUE(shows(screens, "Navidad")) << screens.screen_text();
  const ShellRun refused = world_->round(kToday);
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("are open in another agendor9 (process " +
                             std::to_string(screens.pid()) + ")"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(world_->phone_summaries(), "");
  screens.type(keys::kShiftEsc);
  ASSERT_TRUE(WIFEXITED(screens.wait_exit(kStartMs)));
  agreed_round();
  EXPECT_EQ(world_->phone_summaries(), "Navidad\n");
}

// Every file under the directory by its path inside it, with its bytes.
std::map<std::string, std::string> tree(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), directory).string()] = read_bytes(entry.path().string());
  return files;
}

void put_tree(const std::string& directory, const std::map<std::string, std::string>& files) {
  for (const auto& entry : fs::directory_iterator(directory))
    fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    fs::create_directories(fs::path(directory + "/" + name).parent_path());
    write_bytes(directory + "/" + name, bytes);
  }
}

// The sync's companion built with a pause before every step that changes a file, run on the
// world's notes and vdir: every step let through, or the program killed (SIGKILL) at step
// stop_at. The steps it made, one line each.
std::vector<std::string> sync_killed_at(const CaldavWorld& world, const std::string& root,
                                        std::size_t stop_at) {
  const std::string marker = root + "/PAUSA";
  const pid_t pid = fork();
  if (pid == 0) {
    for (std::string entry : fake_date_environment(kToday)) {
      entry += '\0';
      putenv(strdup(entry.c_str()));
    }
    setenv("XDG_STATE_HOME", (root + "/estado").c_str(), 1);
    setenv("AGENDOR9_SAVE_PAUSE_MARKER", marker.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    execl(AGENDOR9_SYNC_PAUSES_BINARY, AGENDOR9_SYNC_PAUSES_BINARY, "-C", world.notes().c_str(),
          "--sync", world.vdir().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::vector<std::string> steps;
  const timespec tick{0, 5'000'000};
  for (int waited = 0; waited < 30000; waited += 5) {
    if (const std::string step = read_bytes(marker); !step.empty()) {
      steps.push_back(step);
      if (steps.size() == stop_at) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        fs::remove(marker);
        return steps;
      }
      fs::remove(marker);
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) return steps;
    nanosleep(&tick, nullptr);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ADD_FAILURE() << "the sync did not end";
  return steps;
}

TEST_F(SyncServer, AKillAtEveryStepOfASyncThenARoundLosesAndDoublesNothing) {
  write_bytes(world_->notes() + "/AGENDO.FIL",
              "82618SMAR 11, JUEDentista\r\n82907PDEC 25, SABNavidad\r\n");
  phone_writes("ana.ics", phone_event("tel-ana", "19900415", "FREQ=YEARLY", "Cumple de Ana"));
  world_->phone_summaries();
  agreed_round();
  // Here the dentist is deleted and a meeting added; on the phone Ana's birthday is renamed.
  write_bytes(world_->notes() + "/AGENDO.FIL",
              "82568SJAN 20, MIEReunion\r\n82653PAPR 15, JUECumple de Ana\r\n"
              "82907PDEC 25, SABNavidad\r\n");
  phone_writes("ana.ics", phone_event("tel-ana", "19900415", "FREQ=YEARLY",
                                      "Cumple de Ana Mar\xC3\xAD"
                                      "a"));
  world_->phone_summaries();
  ASSERT_EQ(world_->vdirsyncer_sync("agenda"), "");
  const std::map<std::string, std::string> start = tree(root_.path());

  // The whole sync, its steps, and where a round after it leaves both sides.
  const std::vector<std::string> steps = sync_killed_at(*world_, root_.path(), 0);
  ASSERT_GT(steps.size(), 10u);
  ASSERT_EQ(world_->vdirsyncer_sync("agenda"), "");
  const std::string notes = notes_file();
  ASSERT_EQ(notes,
            "82568SJAN 20, MIEReunion\r\n82653PAPR 15, JUECumple de Ana Mar\xA1"
            "a\r\n"
            "82907PDEC 25, SABNavidad\r\n");
  const std::string phone = world_->phone_summaries();
  ASSERT_EQ(phone,
            "Cumple de Ana Mar\xC3\xAD"
            "a\nNavidad\nReunion\n");

  for (std::size_t step = 1; step <= steps.size(); ++step) {
    SCOPED_TRACE("killed at step " + steps[step - 1]);
    // The server's storage too, with the server stopped, so that it keeps nothing in memory.
    world_->stop();
    put_tree(root_.path(), start);
    ASSERT_EQ(world_->start(), "");
    sync_killed_at(*world_, root_.path(), step);
    const ShellRun completion = world_->round(kToday);
    EXPECT_EQ(completion.code, 0) << completion.err;
    EXPECT_EQ(notes_file(), notes);
    EXPECT_EQ(world_->phone_summaries(), phone);
  }
}

}  // namespace
}  // namespace e2e
