// The help key: finding the help file and its topics, the three messages, the help window with
// its pages, the topic in force, and the help file the program ships.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "forms/help_file.hpp"
#include "tests/forms/sample_screens.hpp"
#include "tests/forms/screen_testing.hpp"
#include "tests/support/temp_dir.hpp"

namespace forms::testing {
namespace {

namespace fs = std::filesystem;

// Given without an ending, while write_help writes HLPTEST.HLP: the service has to add the ending
// itself.
constexpr char kTestFile[] = "HLPTEST";

std::string long_topic() {
  std::string text = "@LONG_HLP Largo\r\n";
  for (int line = 1; line <= 40; ++line)
    text += "line " + std::to_string(line) + "\r\n";
  return text;
}

// The first line must stay, as a file that begins otherwise is answered with the not_a_help_file
// message. FORM_HLP and TEXT_HLP are the topics SAMPLE_FORM names for its screen and its third
// field.
const std::string kHelpText =
    "AGENDOR9 HELP FILE\r\n@MAIN_HLP Principal\r\nmain line\r\n@FORM_HLP Formulario\r\n"
    "form line\r\n@TEXT_HLP Texto\r\ntext line\r\n" +
    long_topic();

class HelpTest : public FormsTest {
 protected:
  // The search has to get past a directory that does not exist before it reaches the temporary
  // one. No help file is written here, so a test that calls no write_help runs without one. The
  // member directory is already built when this body reads its path.
  HelpTest() {
    machine.environment.values["PATH"] = "/nonexistent:" + directory.path();
    forms.SET_HELP(kTestFile);
  }
  void write_help(const std::string& text) const {
    test_support::write_bytes(directory.file("HLPTEST.HLP"), text);
  }
  // The title on the help window's top line.
  std::string window_title() { return text(3, 4, 74); }
  // Checks the display while the help is still open: the keyboard calls the check from inside ASK
  // when no key is left, and the exception then ends the wait. Press the keys before calling this.
  // The check stays installed afterwards and may refer to a caller's locals, so a later ASK needs
  // enough keys or a new check.
  void ask_until_keys_run_out(const std::function<void()>& check) {
    machine.keyboard.on_ran_out = check;
    EXPECT_THROW(forms.ASK(), platform::headless::KeysRanOut);
  }
  int beeps() const { return static_cast<int>(machine.speaker.sounds().size()); }

  test_support::TempDir directory;
};

TEST_F(HelpTest, MessagesWhenNoHelpCanBeShown) {
  // The second file does hold MAIN_HLP, but its first line is wrong, and that is tested before the
  // topic is looked for. An empty topic name gives the same message as an unknown one.
  const struct {
    const char* file;  // nullptr: no help file
    const char* topic;
    std::string message;
  } cases[] = {
      {nullptr, "MAIN_HLP", values::built_in_settings().help_file_not_found},
      {"SOME OTHER FILE\r\n@MAIN_HLP\r\n", "MAIN_HLP", values::built_in_settings().not_a_help_file},
      {kHelpText.c_str(), "NONE_HLP", values::built_in_settings().topic_not_found},
      {kHelpText.c_str(), "", values::built_in_settings().topic_not_found},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Clears away the file of the case before; removing a file that is not there is no error.
    fs::remove(directory.file("HLPTEST.HLP"));
    if (c.file) write_help(c.file);
    // The nullopt leaves the file name set by the constructor in force and changes just the topic.
    forms.SET_HELP(std::nullopt, c.topic);
    fill_pattern(display());
    // Taken ahead of both waits, so the last comparison also shows that the wait broken off by the
    // exception left no box behind.
    const std::string before = planes(display());
    machine.speaker.clear();
    machine.keyboard.press(key::kF1);
    ask_until_keys_run_out([&] {
      EXPECT_EQ(text(9, 20, 1), "╔");
      EXPECT_EQ(text(10, 21, 38), values::CENTER(c.message, 38));
      EXPECT_EQ(beeps(), 1);
    });
    // The key that closes the box is used up; the wait goes on.
    machine.keyboard.press({key::kF1, key::kEnter, 'x'});
    forms.ASK();
    EXPECT_EQ(forms.LAST_KEY(), 'x');
    EXPECT_EQ(planes(display()), before);
  }
}

TEST_F(HelpTest, FoundTopicIsShownAndTheDisplayComesBack) {
  write_help(kHelpText);
  forms.SET_HELP(std::nullopt, "main_hlp");  // names are found in upper case
  fill_pattern(display());
  const std::string before = planes(display());
  machine.keyboard.press(key::kShiftF1);
  ask_until_keys_run_out([this] {
    EXPECT_NE(window_title().find(" Principal "), std::string::npos);
    EXPECT_EQ(text(4, 5, 9), "main line");
    EXPECT_EQ(attr(4, 5), 0x30);
    EXPECT_NE(text(22, 4, 74).find("1/1"), std::string::npos);
  });
  // F1 opens the window, 'q' beeps and leaves it open, Esc closes it, and 'x' is the first key to
  // reach ASK. The speaker was not cleared, so a count of 1 also means that opening the window
  // twice made no sound.
  machine.keyboard.press({key::kF1, 'q', key::kEsc, 'x'});
  forms.ASK();
  EXPECT_EQ(forms.LAST_KEY(), 'x');
  EXPECT_EQ(beeps(), 1);  // 'q' has nothing to do in the window
  EXPECT_EQ(planes(display()), before);
}

TEST_F(HelpTest, LongTopicPagesThrough) {
  write_help(kHelpText);
  forms.SET_HELP(std::nullopt, "LONG_HLP");
  const struct {
    std::vector<KeyCode> keys;
    const char* first_line;
    const char* page;
    int beeps;
  } cases[] = {
      {{}, "line 1 ", "1/3", 0},
      {{key::kPgDn}, "line 19", "2/3", 0},
      {{key::kPgDn, key::kDown, key::kPgDn}, "line 37", "3/3", 1},
      {{key::kEnd, key::kPgUp}, "line 19", "2/3", 0},
      {{key::kEnd, key::kHome, key::kUp}, "line 1 ", "1/3", 1},
      {{' ', key::kEnter}, "line 37", "3/3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    machine.speaker.clear();
    machine.keyboard.press(key::kF1);
    press(c.keys);
    ask_until_keys_run_out([&] {
      EXPECT_EQ(text(4, 5, 7), c.first_line);
      EXPECT_NE(text(22, 4, 74).find(c.page), std::string::npos);
      EXPECT_EQ(beeps(), c.beeps);
    });
  }
}

TEST_F(HelpTest, TopicOfTheFieldThenOfTheScreenThenTheProgramsOwn) {
  write_help(kHelpText);
  forms.SET_HELP(std::nullopt, "MAIN_HLP");
  machine.keyboard.press(key::kF1);
  ask_until_keys_run_out(
      [this] { EXPECT_NE(window_title().find("Principal"), std::string::npos); });

  FormVariables form;
  values::assign(values::TextVar(form.text), "HOLA");
  // Field 1 names no topic of its own, so the screen's FORM_HLP is used; field 3 has TEXT_HLP,
  // which goes before the screen's. MAIN_HLP, set on the service, must not show in either case.
  const struct {
    int field;
    const char* title;
  } cases[] = {{1, "Formulario"}, {3, "Texto"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // A new service for each case, because the exception leaves ACCEPT with the screen still open.
    FormService service(machine.machine(), values::built_in_settings());
    service.SET_HELP(kTestFile, "MAIN_HLP");
    service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
    service.SELECT_FIELD(c.field);
    machine.keyboard.press(key::kF1);
    machine.keyboard.on_ran_out = [&] {
      EXPECT_NE(window_title().find(c.title), std::string::npos);
    };
    EXPECT_THROW(service.ACCEPT(), platform::headless::KeysRanOut);
  }

  // The interrupted field goes on with what was typed.
  FormService service(machine.machine(), values::built_in_settings());
  service.SET_HELP(kTestFile);
  service.OPEN_SCREEN(SAMPLE_FORM, form.bound);
  service.SELECT_FIELD(3);
  // 'a' replaces the H of HOLA, the help opens and closes, and 'b' must replace the O. Had the
  // help lost the cursor's place, the result would not be "abLA".
  machine.keyboard.press({'a', key::kF1, key::kEsc, 'b', key::kEnter});
  service.ACCEPT();
  EXPECT_EQ(form.text_value().substr(0, 4), "abLA");
}

TEST_F(HelpTest, FileIsLookedForHereThenAlongThePathThenInTheProgramsDirectories) {
  test_support::TempDir here;
  test_support::TempDir installed;
  test_support::TempDir source;
  test_support::write_bytes(here.file("HLPTEST.HLP"), "here");
  write_help("path");
  test_support::write_bytes(installed.file("HLPTEST.HLP"), "installed");
  test_support::write_bytes(source.file("HLPTEST.HLP"), "source");
  fs::create_directory(here.file("DIRONLY.HLP"));
  // The current directory belongs to the whole process, so it is put back at the end for the tests
  // that follow. The checks between are EXPECTs, which do not leave the test early.
  const fs::path previous = fs::current_path();
  fs::current_path(here.path());
  // The content of a file names its directory, so the answer tells which place won. The steps
  // below take away the winner to uncover the next place.
  auto lookup = [&](const char* name) {
    return read_help_file(machine.machine().files, machine.environment, name,
                          {installed.path(), source.path()})
        .value_or("none");
  };
  EXPECT_EQ(lookup("HLPTEST.HLP"), "here");
  fs::remove(here.file("HLPTEST.HLP"));
  EXPECT_EQ(lookup("HLPTEST.HLP"), "path");
  // The variable is removed, not the file, so the search must also go on when there is no PATH at
  // all.
  machine.environment.values.erase("PATH");
  EXPECT_EQ(lookup("HLPTEST.HLP"), "installed");
  fs::remove(installed.file("HLPTEST.HLP"));
  EXPECT_EQ(lookup("HLPTEST.HLP"), "source");  // tried last
  EXPECT_EQ(lookup("DIRONLY.HLP"), "none");    // a directory is no file
  EXPECT_EQ(read_help_file(machine.machine().files, machine.environment, "HLPTEST.HLP", {}),
            std::nullopt);
  fs::current_path(previous);
}

TEST(HelpFile, TopicsAreFoundByNameInTheirFile) {
  // Lines end in CR LF or LF alone, and both must be read. The blank line inside one_hlp is kept,
  // while the blank ones at its end, one holding a space, are dropped. The first line may go on
  // after the words HELP FILE. The escape \x1A ends at the @; a hex digit in that place would be
  // read as part of it.
  const std::string file =
      "AGENDOR9 HELP FILE 1\nremark\n@one_hlp  Uno\r\nfirst\r\n\r\nsecond\r\n\r\n \r\n"
      "@LONGNAME_HLP Largo\nlong\n@EMPTY\n@TWO_HLP\ntwo\x1A@AFTER_EOF\nnever\n";
  const struct {
    const char* name;
    HelpSearch search;
    const char* title;
    std::vector<std::string> lines;
  } cases[] = {
      {"ONE_HLP", HelpSearch::kFound, "Uno", {"first", "", "second"}},
      {"One_Hlp", HelpSearch::kFound, "Uno", {"first", "", "second"}},
      {"LONGNAME", HelpSearch::kFound, "Largo", {"long"}},  // found by 8 characters
      {"LONGNAME_XYZ", HelpSearch::kFound, "Largo", {"long"}},
      {"EMPTY", HelpSearch::kFound, "", {}},
      {"TWO_HLP", HelpSearch::kFound, "", {"two"}},
      {"AFTER_EOF", HelpSearch::kNoTopic, "", {}},  // behind the Ctrl-Z
      {"remark", HelpSearch::kNoTopic, "", {}},
      {"", HelpSearch::kNoTopic, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HelpTopic topic;
    EXPECT_EQ(find_topic(file, c.name, topic), c.search);
    if (c.search != HelpSearch::kFound) continue;
    EXPECT_EQ(topic.title, c.title);
    EXPECT_EQ(topic.lines, c.lines);
  }
  HelpTopic topic;
  EXPECT_EQ(find_topic("", "ONE_HLP", topic), HelpSearch::kNotHelpFile);
  // Topic names match in either case, but the first line has to be in capitals.
  EXPECT_EQ(find_topic("agendor9 help file\n@ONE_HLP\n", "ONE_HLP", topic),
            HelpSearch::kNotHelpFile);
}

TEST(HelpFile, ShippedFileHoldsBothTopicsInCodePage437) {
  // Binary mode keeps each CR LF as it is in the file, which the loop below checks.
  std::ifstream in(std::string(AGENDOR9_TEST_DATA) + "/../../data/AGENDOR.HLP", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t i = 0; i < file.size(); ++i) {
    // Without the cast, letters above 0x7F would be negative where char is signed and would fail
    // the test against 0x20.
    const unsigned char c = static_cast<unsigned char>(file[i]);
    if (c == '\n') {
      ASSERT_TRUE(i > 0 && file[i - 1] == '\r') << "a line without CR LF at byte " << i;
    } else if (c != '\r') {
      ASSERT_GE(c, 0x20) << "a control character at byte " << i;
    }
  }
  EXPECT_NE(file.find("l\xA1nea"), std::string::npos);  // línea, in code page 437
  for (const char* name : {"AGEN_HLP", "NOTE_HLP"}) {
    SCOPED_TRACE(name);
    HelpTopic topic;
    ASSERT_EQ(find_topic(file, name, topic), HelpSearch::kFound);
    EXPECT_FALSE(topic.title.empty());
    bool terminal_keys = false;
    // In a one-byte code page the size of a line is also its width in columns. The |= keeps a
    // match once found, whatever lines follow.
    for (const std::string& line : topic.lines) {
      EXPECT_LE(line.size(), 72u) << line;
      terminal_keys |= line == "Teclas en terminales";
    }
    EXPECT_TRUE(terminal_keys);
  }
}

}  // namespace
}  // namespace forms::testing
