// The state file's text: every field back as it was written, also names with tabs, line ends
// and backslashes; and each damaged or foreign file refused with what is wrong.
#include "sync/sync_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vdir_sync {
namespace {

// These two paths go into the first line of the state file, and parse_state is given them again to
// tell whether the file belongs to this sync.
constexpr char kVdir[] = "/home/ana/calendarios/personal";
constexpr char kNotes[] = "/home/ana/agenda";

TEST(SyncStateText, EveryFieldComesBackAsWritten) {
  // The first pair is an ordinary one. The second has a tab, a line feed, a backslash and a
  // carriage return in its file name, an empty digest and the flag set, so that each has to
  // survive the format of tabs and lines.
  const SyncState state{
      .pairs = {{.file = "a.ics",
                 .uid = "0123456789abcdef-1@agendor9",
                 .file_digest = "f1",
                 .note = "0123456789abcdef-1@agendor9",
                 .note_digest = "n1",
                 .due_once = 82000,
                 .file_left_alone = false},
                {.file = "raro\tcon\ntodo\\y\r.ics",
                 .uid = "uid\\;,",
                 .file_digest = "f2",
                 .note = "fedcba9876543210-2@agendor9",
                 .note_digest = "",
                 .due_once = 0,
                 .file_left_alone = true}},
      .left_alone = {{.file = "semanal.ics", .digest = "f3"}, {.file = "vacío ñ.ics"}}};
  const std::string text = format_state(state, kVdir, kNotes);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "agendor9 sync state 1\t/home/ana/calendarios/personal\t/home/ana/agenda");
  // One line for the head, two for the pairs and two for the files left alone. A line feed in a
  // name must be written escaped, or this count would be higher.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  SyncState read;
  EXPECT_EQ(parse_state(text, kVdir, kNotes, read), "");
  EXPECT_EQ(read, state);

  // read still holds the two pairs from above, so this also shows that parsing replaces what was
  // there and does not add to it.
  EXPECT_EQ(parse_state(format_state({}, kVdir, kNotes), kVdir, kNotes, read), "");
  EXPECT_EQ(read, SyncState{});
}

TEST(SyncStateText, ADamagedOrForeignFileIsRefusedWithWhatIsWrong) {
  const std::string head = "agendor9 sync state 1\t/v\t/n\n";
  // A sound line: the word pair and seven fields, the last two being a number and a flag of 0 or
  // 1. The damaged cases below each depart from it in one place.
  const std::string pair = "pair\ta.ics\tu\tf\tn\td\t0\t0\n";
  const struct {
    const char* name;
    std::string text;
    std::string problem;
  } cases[] = {
      {"empty", "", "it is empty"},
      {"another format", "agendor9 sync state 2\t/v\t/n\n",
       "it is not a state file of this version"},
      {"another vdir", "agendor9 sync state 1\t/w\t/n\n",
       "it belongs to the vdir /w and the notes in /n"},
      {"cut short", head + pair.substr(0, 10), "line 2 is cut short"},
      {"an unknown escape", head + "pair\ta\\x.ics\tu\tf\tn\td\t0\t0\n", "line 2 is damaged"},
      {"a field too few", head + "pair\ta.ics\tu\tf\tn\td\t0\n", "line 2 is damaged"},
      {"a day that is no number", head + "pair\ta.ics\tu\tf\tn\td\t-1\t0\n", "line 2 is damaged"},
      {"a flag that is no flag", head + "pair\ta.ics\tu\tf\tn\td\t0\t2\n", "line 2 is damaged"},
      {"a pair without a file", head + "pair\t\tu\tf\tn\td\t0\t0\n", "line 2 is damaged"},
      {"an unknown line", head + pair + "otra\tx\n", "line 3 is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Begins with a pair in it, as a caller's state might. What is checked is the message; an
    // empty one would mean that the file was accepted.
    SyncState read{.pairs = {{.file = "left over"}}};
    EXPECT_EQ(parse_state(c.text, "/v", "/n", read), c.problem);
  }
}

}  // namespace
}  // namespace vdir_sync
