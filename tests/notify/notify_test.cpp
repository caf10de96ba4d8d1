// The notifications of the coming notes over a fake notification service: what is sent, in which
// order and words, what the state file keeps between runs, and every way the service, the data
// file and the state file can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "notify/desktop_notes.hpp"
#include "notify/notified_record.hpp"
#include "notify/notify_mode.hpp"
#include "notify/state_file.hpp"
#include "platform/headless/failing_files.hpp"
#include "platform/headless/headless_machine.hpp"
#include "tests/support/note_fixtures.hpp"
#include "tests/support/temp_dir.hpp"

namespace notify {
namespace {

using platform::FileCall;
using platform::Notification;
using platform::Urgency;

// Day numbers: 30/12/2026, a Wednesday, is 82547.
constexpr std::int32_t kDec30 = 82547;

// A line of the data file on the day number (the shown date does not matter here).
std::string note(const char* day_number, const char* kind, const std::string& text,
                 const std::string& comment = "") {
  return test_support::note_line(day_number, kind, "DIC 30, MIE", text, comment);
}

std::string read_file(const std::filesystem::path& path) {
  return test_support::read_bytes(path.string());
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  test_support::write_bytes(path.string(), bytes);
}

// A notification service that keeps what it is given; it may be missing altogether, or refuse
// from a chosen notification on.
class FakeService final : public platform::NotificationService {
 public:
  platform::ServiceAnswer capabilities() override {
    ++questions;
    if (missing) return {.trouble = "no notification service on the session bus"};
    return {.trouble = {}, .body_markup = markup};
  }
  platform::ServiceAnswer notify(const Notification& notification) override {
    if (refuse_from > 0 && static_cast<int>(sent.size()) + 1 >= refuse_from)
      return {.trouble = "the notification service failed: org.example.Full"};
    sent.push_back(notification);
    return {};
  }
  std::vector<std::string> summaries() const {
    std::vector<std::string> texts;
    for (const Notification& notification : sent)
      texts.push_back(notification.summary);
    return texts;
  }
  bool missing = false;
  bool markup = true;
  int refuse_from = 0;  // 0: takes every notification
  int questions = 0;
  std::vector<Notification> sent;
};

// Runs each test with a fresh notes directory as the working directory and a state directory of
// its own (XDG_STATE_HOME), on 30/12/2026.
class Notify : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    root_ = temp_.path();
    std::filesystem::create_directory(root_ / "notes");
    std::filesystem::current_path(root_ / "notes");
    environment_.values["XDG_STATE_HOME"] = (root_ / "state").string();
    date_.set(2026, 12, 30);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  app::ShellOutcome run(int days = 0, bool again = false) {
    return notify_notes(
        {.files = files_, .date = date_, .environment = environment_, .service = service_}, days,
        again);
  }
  std::filesystem::path record_path() const { return root_ / "state" / "agendor9" / "notified"; }

  test_support::TempDir temp_;
  std::filesystem::path root_;
  std::filesystem::path previous_;
  platform::headless::FailingFiles files_;
  platform::headless::FixedDate date_;
  platform::headless::MapEnvironment environment_;
  FakeService service_;
};

const std::string kYearEnd = note("82546", "S", "Ayer, una vez") +  // past and once: gone
                             note("82550", "S", "Cena <con> Ana & Luis", "Llevar vino & pan") +
                             note("82547", "P", "Boda de Ana", "Llevar flores") +
                             note("82546", "P", "Ayer, cada a\xA4o") +  // moves to next year
                             note("82548", "P", "Cumplea\xA4os de Pepe") +
                             note("82552", "S", "Fuera del plazo");

TEST_F(Notify, TheNotesOfTheDaysInTheirOrderAndWords) {
  write_file("AGENDO.FIL", kYearEnd);
  const app::ShellOutcome outcome = run(3);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, "");
  ASSERT_EQ(service_.sent.size(), 3u);
  const Notification& wedding = service_.sent[0];
  EXPECT_EQ(wedding.application, "agendor9");
  EXPECT_EQ(wedding.summary, "Boda de Ana");
  EXPECT_EQ(wedding.body, "hoy, mi\u00E9rcoles 30/12/2026\nLlevar flores");
  EXPECT_EQ(wedding.urgency, Urgency::kNormal);
  EXPECT_FALSE(wedding.stays);
  const Notification& birthday = service_.sent[1];
  EXPECT_EQ(birthday.summary, "\u00A1Feliz cumplea\u00F1os! Cumplea\u00F1os de Pepe");
  EXPECT_EQ(birthday.body, "ma\u00F1ana, jueves 31/12/2026");
  EXPECT_EQ(birthday.urgency, Urgency::kCritical);
  EXPECT_TRUE(birthday.stays);
  // The summary is plain text; the body's markup characters are entities.
  const Notification& dinner = service_.sent[2];
  EXPECT_EQ(dinner.summary, "Cena <con> Ana & Luis");
  EXPECT_EQ(dinner.body, "dentro de 3 d\u00EDas, s\u00E1bado 2/01/2027\nLlevar vino &amp; pan");
}

TEST_F(Notify, OnceAnOccurrenceUnlessAgain) {
  write_file("AGENDO.FIL", kYearEnd);
  ASSERT_EQ(run(1).code, 0);
  EXPECT_EQ(service_.summaries().size(), 2u);
  const std::string record = read_file(record_path());
  EXPECT_NE(record.find("2026-12-30 "), std::string::npos) << record;
  EXPECT_NE(record.find("2026-12-31 "), std::string::npos) << record;

  struct Step {
    const char* name;
    std::string added;  // lines appended to the data file before the run
    int days;
    bool again;
    int code;
    std::vector<std::string> sent;
  } const steps[] = {
      {"the same run again", "", 1, false, 1, {}},
      {"a note added that day", note("82547", "S", "Llamar a Eva"), 1, false, 0, {"Llamar a Eva"}},
      {"further days", "", 3, false, 0, {"Cena <con> Ana & Luis"}},
      {"again", "", 0, true, 0, {"Boda de Ana", "Llamar a Eva"}},
      {"after again", "", 3, false, 1, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (!step.added.empty()) write_file("AGENDO.FIL", read_file("AGENDO.FIL") + step.added);
    service_.sent.clear();
    const app::ShellOutcome outcome = run(step.days, step.again);
    EXPECT_EQ(outcome.code, step.code);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(service_.summaries(), step.sent);
  }
  // Nothing to send: the service is not even asked.
  service_.questions = 0;
  EXPECT_EQ(run(1).code, 1);
  EXPECT_EQ(service_.questions, 0);
}

TEST_F(Notify, NextDayAndPastDaysForgotten) {
  write_file("AGENDO.FIL", kYearEnd);
  ASSERT_EQ(run(1).code, 0);
  // The next day: yesterday's wedding is forgotten, the birthday notified yesterday as coming
  // today is not notified again.
  date_.set(2026, 12, 31);
  service_.sent.clear();
  EXPECT_EQ(run(0).code, 1);
  EXPECT_EQ(service_.summaries(), std::vector<std::string>{});
  date_.set(2027, 1, 1);
  EXPECT_EQ(run(1).code, 0);
  EXPECT_EQ(service_.summaries(), std::vector<std::string>{"Cena <con> Ana & Luis"});
  const std::string record = read_file(record_path());
  EXPECT_EQ(record.find("2026-12-"), std::string::npos) << record;
  EXPECT_NE(record.find("2027-01-02 "), std::string::npos) << record;
}

TEST_F(Notify, NoServiceRecordsNothing) {
  write_file("AGENDO.FIL", kYearEnd);
  service_.missing = true;
  const app::ShellOutcome outcome = run(3);
  EXPECT_EQ(outcome.code, 3);
  EXPECT_EQ(outcome.err,
            "agendor9: no notification service on the session bus; nothing was notified\n");
  EXPECT_TRUE(service_.sent.empty());
  EXPECT_FALSE(std::filesystem::exists(record_path()));
  // Once the service is there, everything comes.
  service_.missing = false;
  EXPECT_EQ(run(3).code, 0);
  EXPECT_EQ(service_.sent.size(), 3u);
}

TEST_F(Notify, AServiceThatStopsTakingKeepsWhatItTook) {
  write_file("AGENDO.FIL", kYearEnd);
  service_.refuse_from = 2;
  const app::ShellOutcome outcome = run(3);
  EXPECT_EQ(outcome.code, 3);
  EXPECT_EQ(outcome.err,
            "agendor9: the notification service failed: org.example.Full; the notes not notified "
            "are tried again at the next run\n");
  EXPECT_EQ(service_.summaries(), std::vector<std::string>{"Boda de Ana"});
  service_.refuse_from = 0;
  service_.sent.clear();
  EXPECT_EQ(run(3).code, 0);
  EXPECT_EQ(service_.summaries(),
            (std::vector<std::string>{"\u00A1Feliz cumplea\u00F1os! Cumplea\u00F1os de Pepe",
                                      "Cena <con> Ana & Luis"}));
}

// A service that shows the body as it is gets it as it is.
TEST_F(Notify, BodyWithoutMarkup) {
  write_file("AGENDO.FIL", note("82547", "P", "<b>", "a & <b>"));
  service_.markup = false;
  ASSERT_EQ(run().code, 0);
  ASSERT_EQ(service_.sent.size(), 1u);
  EXPECT_EQ(service_.sent[0].summary, "<b>");
  EXPECT_EQ(service_.sent[0].body, "hoy, mi\u00E9rcoles 30/12/2026\na & <b>");
}

// Kept notes of an interrupted run wait in AGENDO.SAV: the notifications come from AGENDO.FIL
// as ever, and standard error says that they wait, also where nothing is sent.
TEST_F(Notify, KeptNotesOfAnInterruptedRunAreNamed) {
  write_file("AGENDO.FIL", kYearEnd);
  write_file("AGENDO.SAV", note("82547", "P", "Solo en lo guardado"));
  const app::ShellOutcome outcome = run(3);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(service_.summaries().size(), 3u);
  EXPECT_EQ(outcome.err.rfind("agendor9: AGENDO.SAV holds the notes of a run interrupted on ", 0),
            0u)
      << outcome.err;
  const app::ShellOutcome again = run(3);
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("AGENDO.SAV"), std::string::npos) << again.err;
  EXPECT_EQ(read_file("AGENDO.SAV"), note("82547", "P", "Solo en lo guardado"));
}

TEST_F(Notify, DataFileTroubleSendsNothing) {
  std::filesystem::create_directory("AGENDO.FIL");
  const app::ShellOutcome outcome = run(3);
  EXPECT_EQ(outcome.code, 2);
  EXPECT_EQ(outcome.err, "agendor9: cannot read AGENDO.FIL: FILE IS A DIRECTORY\n");
  EXPECT_EQ(service_.questions, 0);
  // No file at all: nothing to notify.
  std::filesystem::remove("AGENDO.FIL");
  EXPECT_EQ(run(3).code, 1);
  EXPECT_FALSE(std::filesystem::exists("AGENDO.FIL"));
}

TEST_F(Notify, StateFileTrouble) {
  write_file("AGENDO.FIL", kYearEnd);
  // What a failed write leaves: the old record, and no new file beside it.
  ASSERT_EQ(run(0).code, 0);
  const std::string before = read_file(record_path());
  struct {
    const char* name;
    FileCall call;
    int error_number;
  } const failures[] = {
      {"disk full", FileCall::kWrite, ENOSPC},
      {"the flush", FileCall::kSync, EIO},
      {"the rename", FileCall::kRename, EACCES},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    files_.reset();
    files_.fail(failure.call, 1, failure.error_number);
    service_.sent.clear();
    const app::ShellOutcome outcome = run(1);
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.err.rfind(
                  "agendor9: cannot keep what was notified in " + record_path().string() + ": ", 0),
              0u)
        << outcome.err;
    EXPECT_EQ(service_.sent.size(), 1u);
    EXPECT_EQ(read_file(record_path()), before);
    EXPECT_FALSE(std::filesystem::exists(record_path().string() + ".new"));
  }
  files_.reset();
  // A record that cannot be read: nothing is sent, since nothing tells what was.
  std::filesystem::remove(record_path());
  std::filesystem::create_directory(record_path());
  service_.sent.clear();
  const app::ShellOutcome unreadable = run(1);
  EXPECT_EQ(unreadable.code, 2);
  EXPECT_EQ(unreadable.err,
            "agendor9: cannot read " + record_path().string() + ": NOT A REGULAR FILE\n");
  EXPECT_TRUE(service_.sent.empty());
}

TEST_F(Notify, WhereTheRecordIsKept) {
  write_file("AGENDO.FIL", kYearEnd);
  struct {
    const char* name;
    std::map<std::string, std::string, std::less<>> values;
    std::string directory;  // under the test's root; empty: no place
  } const cases[] = {
      {"XDG_STATE_HOME", {{"XDG_STATE_HOME", "ROOT/xdg"}, {"HOME", "ROOT/home"}}, "xdg/agendor9"},
      {"a relative XDG_STATE_HOME is ignored",
       {{"XDG_STATE_HOME", "xdg"}, {"HOME", "ROOT/home"}},
       "home/.local/state/agendor9"},
      {"HOME", {{"HOME", "ROOT/home"}}, "home/.local/state/agendor9"},
      {"neither", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    environment_.values.clear();
    for (auto [name, value] : c.values) {
      if (value.rfind("ROOT", 0) == 0) value = root_.string() + value.substr(4);
      environment_.values[name] = value;
    }
    EXPECT_EQ(state_directory(environment_),
              c.directory.empty() ? std::string() : (root_ / c.directory).string());
    const app::ShellOutcome outcome = run(0, true);
    if (c.directory.empty()) {
      EXPECT_EQ(outcome.code, 2);
      EXPECT_EQ(outcome.err,
                "agendor9: cannot keep what was notified: neither XDG_STATE_HOME nor HOME names a "
                "directory\n");
    } else {
      EXPECT_EQ(outcome.code, 0) << outcome.err;
      EXPECT_TRUE(std::filesystem::is_regular_file(root_ / c.directory / "notified"));
      // Made for the user alone.
      EXPECT_EQ(std::filesystem::status(root_ / c.directory).permissions(),
                std::filesystem::perms::owner_all);
    }
  }
  // A file where a directory should be.
  write_file(root_ / "blocked", "");
  environment_.values = {{"XDG_STATE_HOME", (root_ / "blocked").string()}};
  const app::ShellOutcome outcome = run(0, true);
  EXPECT_EQ(outcome.code, 2);
  EXPECT_EQ(outcome.err, "agendor9: cannot keep what was notified: " +
                             (root_ / "blocked").string() + " is no directory\n");
}

// One run at a time: a second one, while the first holds the state, sends nothing.
TEST_F(Notify, ASecondRunAtTheSameTimeSendsNothing) {
  write_file("AGENDO.FIL", kYearEnd);
  const std::filesystem::path directory = root_ / "state" / "agendor9";
  std::filesystem::create_directories(directory);
  int holder = 0;
  ASSERT_EQ(platform::system_files().lock(directory.string(), holder), 0);
  StateFile state(platform::system_files(), directory.string());
  std::string message;
  EXPECT_EQ(state.open(message), StateFile::Opened::kBusy);
  EXPECT_EQ(message.rfind("agendor9: the notifications are given by another agendor9 already", 0),
            0u)
      << message;
}

TEST(NotifiedRecord, LinesReadWrittenAndForgotten) {
  const NotifiedRecord record = NotifiedRecord::from_text(
      "2026-12-31 b@agendor9\n"
      "2026-12-30 a@agendor9\n"
      "garbage\n"
      "2026-02-30 no-such-day\n"
      "2026-12-3x a\n"
      "0099-12-30 a-year-of-the-1900s\n"
      "2026-12-30 \n"
      "2026-12-30 two words\n"
      "\n"
      "2026-12-30 a@agendor9\n"
      "2027-01-01 c@agendor9");
  EXPECT_EQ(record.text(), "2026-12-30 a@agendor9\n2026-12-31 b@agendor9\n2027-01-01 c@agendor9\n");
  EXPECT_TRUE(record.holds(kDec30, "a@agendor9"));
  EXPECT_FALSE(record.holds(kDec30 + 1, "a@agendor9"));
  NotifiedRecord later = record;
  later.forget_before(kDec30 + 1);
  EXPECT_EQ(later.text(), "2026-12-31 b@agendor9\n2027-01-01 c@agendor9\n");
  EXPECT_EQ(NotifiedRecord::from_text(record.text()), record);
}

TEST(DesktopNotes, WhenAndEscapes) {
  const struct {
    std::int32_t day;
    const char* text;
  } days[] = {
      {kDec30, "hoy, mi\u00E9rcoles 30/12/2026"},
      {kDec30 + 1, "ma\u00F1ana, jueves 31/12/2026"},
      {kDec30 + 3, "dentro de 3 d\u00EDas, s\u00E1bado 2/01/2027"},
      {kDec30 + 365, "dentro de 365 d\u00EDas, jueves 30/12/2027"},
  };
  for (const auto& c : days)
    EXPECT_EQ(when_text(c.day, kDec30), c.text);
  EXPECT_EQ(markup_escaped("a<b>&c\"'\u00F1"), "a&lt;b&gt;&amp;c\"'\u00F1");
}

}  // namespace
}  // namespace notify
