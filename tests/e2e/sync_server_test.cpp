// The sync with a real CalDAV server: Radicale on 127.0.0.1, vdirsyncer between it and the
// program's vdir, and a second vdirsyncer pair standing for a phone. The rounds are the timer's
// (vdirsyncer, agendor9 --sync, vdirsyncer); notes reach the phone and the phone's events the
// notes, both ways, through the program's own screens too.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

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
  in_the_screens(world_->notes(),
                 {std::string(keys::kIns), "0704", "\r", "\r", "Boda de Luis", "\r", "Iglesia",
                  "\r", std::string(keys::kCtrlEnter)});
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

}  // namespace
}  // namespace e2e
