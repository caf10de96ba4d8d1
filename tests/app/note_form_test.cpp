// The note form on the list buffer: the date typed as mm/dd and the next such day, the refused
// dates, the kind menu, abandoning and completing, and the form's keys with the alert list of
// the start (before any F10) and with the calendar's (after it).
#include "app/note_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/calendar.hpp"
#include "forms/form_service.hpp"
#include "forms/keys.hpp"
#include "harness.hpp"
#include "store/note_rec.hpp"
#include "values/national.hpp"
#include "values/values.hpp"

namespace {

using app_test::AppMachine;
using app_test::HeadlessDisplay;
using app_test::text_at;
namespace key = forms::key;

// Which alert keys are in force: those the start registers, or those the calendar leaves.
enum class Alerts { kStart, kAfterCalendar };

struct Fields {
  std::string date;
  std::string kind;
  std::string day;
  std::string text;
  std::string comment;
};

Fields fields_of(const store::NOTE_REC& note) {
  return {values::CLIP(note.NOTE_DATE()), std::string(note.NOTE_KIND()),
          std::string(note.NOTE_DAY()), values::CLIP(note.NOTE_TEXT()),
          values::CLIP(note.NOTE_COMMENT())};
}

store::NOTE_REC record(std::string_view date, std::string_view kind, std::string_view day,
                       std::string_view text, std::string_view comment) {
  store::NOTE_REC note;
  values::assign(note.NOTE_DATE(), date);
  values::assign(note.NOTE_KIND(), kind);
  values::assign(note.NOTE_DAY(), day);
  values::assign(note.NOTE_TEXT(), text);
  values::assign(note.NOTE_COMMENT(), comment);
  return note;
}

// A form run on its own machine: keys are given, then GET_NOTE runs on the buffer.
class FormRun {
 public:
  explicit FormRun(Alerts alerts, int year = 1990, int month = 12, int day = 25) {
    m.date.set(year, month, day);
    if (alerts == Alerts::kStart) {
      // As the start registers them.
      for (forms::KeyCode alert : {key::kShiftEsc, key::kCtrlEnter, key::kEsc, key::kF10})
        forms.SET_ALERT(alert);
    } else {
      m.keyboard.press(key::kEsc);
      app::CALENDAR(forms);
    }
  }
  // Runs the form on the keys given; the beeps it sounded.
  std::size_t run() {
    const std::size_t before = m.tones().size();
    app::GET_NOTE(forms, buffer);
    EXPECT_EQ(m.keyboard.keys_left(), 0u) << "keys left over";
    return m.tones().size() - before;
  }

  AppMachine m;
  forms::FormService forms{m.machine(), values::built_in_settings()};
  store::NOTE_REC buffer;
};

// Enter through the date, the kind, the note and the comment, then Ctrl-Enter on the prompt.
void complete_after_date(platform::headless::ScriptedKeyboard& keys) {
  keys.press({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kCtrlEnter});
}

TEST(NoteFormTest, DateTypedGivesTheNextSuchDayOnOrAfterToday) {
  struct Case {
    int year, month, day;  // today
    const char* typed;
    const char* date;
    const char* shown;
  };
  const Case cases[] = {
      {1990, 12, 25, "1225", "69393", "DEC 25, MAR"},  // today keeps this year
      {1990, 12, 25, "1226", "69394", "DEC 26, MIE"},
      {1990, 12, 25, "1224", "69757", "DEC 24, MAR"},  // an earlier day goes to next year
      {1990, 12, 25, "0105", "69404", "JAN  5, SAB"},
      {1990, 1, 1, "0229", "69094", "MAR  1, JUE"},  // 1990 is no leap year
      {1990, 1, 1, "0230", "69095", "MAR  2, VIE"},
      {1992, 1, 1, "0229", "69824", "FEB 29, SAB"},
      {1992, 1, 1, "0230", "69825", "MAR  1, DOM"},
      {1990, 1, 1, "0431", "69155", "MAY  1, MAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " on " + std::to_string(c.year) + "-" +
                 std::to_string(c.month) + "-" + std::to_string(c.day));
    FormRun form(Alerts::kStart, c.year, c.month, c.day);
    form.m.keyboard.type(c.typed);
    complete_after_date(form.m.keyboard);
    EXPECT_EQ(form.run(), 0u);
    const Fields got = fields_of(form.buffer);
    EXPECT_EQ(got.date, c.date);
    EXPECT_EQ(got.day, c.shown);
    EXPECT_EQ(got.kind, "P");
  }
}

TEST(NoteFormTest, RefusedDatesBeepAndEntryStaysOnTheDate) {
  for (const char* refused : {"1301", "0010", "0500", "0532", ""}) {
    SCOPED_TRACE(std::string("typed '") + refused + "'");
    FormRun form(Alerts::kStart);
    form.m.keyboard.type(refused);
    form.m.keyboard.press(key::kEnter);
    // Still in the date field: these digits replace the refused ones.
    form.m.keyboard.type("1225");
    complete_after_date(form.m.keyboard);
    EXPECT_EQ(form.run(), 1u);
    EXPECT_EQ(fields_of(form.buffer).date, "69393");
  }
}

TEST(NoteFormTest, KindMenuStoresTheFirstLetterOrNothingWhenLeftWithDown) {
  struct Case {
    const char* what;
    std::vector<forms::KeyCode> keys;
    const char* kind_before;
    const char* kind;
  };
  const Case cases[] = {
      {"Enter on a new note", {key::kEnter}, " ", "P"},
      {"Tab, Enter", {key::kTab, key::kEnter}, " ", "S"},
      {"typed S", {'S', key::kEnter}, " ", "S"},
      {"Down on a new note", {key::kDown}, " ", " "},
      {"Down on a one-time note", {key::kDown}, "S", "S"},
      {"Enter on a one-time note", {key::kEnter}, "S", "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormRun form(Alerts::kStart);
    form.buffer = record("", c.kind_before, "", "", "");
    form.m.keyboard.type("1225");
    form.m.keyboard.press(key::kEnter);
    for (forms::KeyCode code : c.keys)
      form.m.keyboard.press(code);
    form.m.keyboard.press({key::kEnter, key::kEnter, key::kCtrlEnter});
    EXPECT_EQ(form.run(), 0u);
    EXPECT_EQ(fields_of(form.buffer).kind, c.kind);
  }
}

TEST(NoteFormTest, CtrlEscOnThePromptLeavesTheListBufferAsItWas) {
  const store::NOTE_REC cleared;
  const store::NOTE_REC correction =
      record("69400", "P", "JAN  1, MAR", "A\xA4o nuevo", "En casa de Pepe");
  for (const store::NOTE_REC& before : {cleared, correction}) {
    SCOPED_TRACE(std::string(before.all()));
    FormRun form(Alerts::kStart);
    form.buffer = before;
    form.m.keyboard.type("0315");
    form.m.keyboard.press({key::kEnter, key::kTab, key::kEnter});
    form.m.keyboard.type("Otra nota");
    form.m.keyboard.press(key::kEnter);
    form.m.keyboard.type("Otro comentario");
    form.m.keyboard.press({key::kEnter, key::kCtrlEsc});
    EXPECT_EQ(form.run(), 0u);
    EXPECT_EQ(form.buffer, before);
  }
}

TEST(NoteFormTest, CompletingStoresAllFiveFieldsAndOnlyCtrlEnterOnThePromptCompletes) {
  FormRun form(Alerts::kStart);
  form.m.keyboard.type("1225");
  form.m.keyboard.press(key::kEsc);  // Esc completes every field as Enter
  form.m.keyboard.press({key::kTab, key::kEsc});
  form.m.keyboard.type("Boda de Ana");
  form.m.keyboard.press(key::kEsc);
  form.m.keyboard.type("Iglesia");
  form.m.keyboard.press(key::kEsc);
  form.m.keyboard.checkpoint();
  // On the prompt Esc, a letter and Enter beep, and the prompt waits again.
  form.m.keyboard.press({key::kEsc, 'x', key::kEnter});
  form.m.keyboard.press(key::kUp);  // back to the comment
  form.m.keyboard.press(key::kEnd);
  form.m.keyboard.type(" mayor");
  form.m.keyboard.press({key::kEnter, key::kCtrlEnter});
  EXPECT_EQ(form.run(), 3u);
  const Fields got = fields_of(form.buffer);
  EXPECT_EQ(got.date, "69393");
  EXPECT_EQ(got.kind, "S");
  EXPECT_EQ(got.day, "DEC 25, MAR");
  EXPECT_EQ(got.text, "Boda de Ana");
  EXPECT_EQ(got.comment, "Iglesia mayor");
  // The prompt waits in its own colour at row 12, column 14 of the form.
  const HeadlessDisplay& prompt = form.m.keyboard.last();
  EXPECT_EQ(text_at(prompt, 16, 26, 57), "Teclee Ctrl-Enter para Completar");
  EXPECT_EQ(prompt.at(16, 26).attr, 0xCB);
}

TEST(NoteFormTest, KeysOfTheFormBeforeAndAfterTheCalendar) {
  struct Case {
    const char* what;
    Alerts alerts;
    std::vector<forms::KeyCode> after_date;  // keys after "1225" is typed
    const char* text;
    std::size_t beeps;
  };
  const Case cases[] = {
      // The start's alert keys complete fields as Enter does.
      {"Shift-Esc and F10 complete fields",
       Alerts::kStart,
       {key::kShiftEsc, key::kF10, 'B', 'o', 'd', 'a', key::kShiftEsc, key::kF10, key::kCtrlEnter},
       "Boda",
       0},
      // Ctrl-Esc abandons only on the prompt; in the four fields it is no key of theirs.
      {"Ctrl-Esc beeps in every field",
       Alerts::kStart,
       {key::kCtrlEsc, key::kEnter, key::kCtrlEsc, key::kEnter, 'B', 'o', 'd', 'a', key::kCtrlEsc,
        key::kEnter, key::kCtrlEsc, key::kEnter, key::kCtrlEnter},
       "Boda",
       4},
      {"Ctrl-Home blanks the note",
       Alerts::kStart,
       {key::kEnter, key::kEnter, 'B', 'o', 'd', 'a', key::kCtrlHome, 'X', key::kEnter, key::kEnter,
        key::kCtrlEnter},
       "X",
       0},
      // The calendar's set: Shift-Esc and F10 are no keys of a field; Ctrl-Home completes one.
      {"Shift-Esc and F10 beep after the calendar",
       Alerts::kAfterCalendar,
       {key::kShiftEsc, key::kF10, key::kEnter, key::kEnter, 'B', 'o', 'd', 'a', key::kEnter,
        key::kEnter, key::kCtrlEnter},
       "Boda",
       2},
      {"Ctrl-Home completes the note after the calendar",
       Alerts::kAfterCalendar,
       {key::kEnter, key::kEnter, 'B', 'o', 'd', 'a', key::kCtrlHome, key::kEnter, key::kCtrlEnter},
       "Boda",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormRun form(c.alerts);
    form.m.keyboard.type("1225");
    for (forms::KeyCode code : c.after_date)
      form.m.keyboard.press(code);
    EXPECT_EQ(form.run(), c.beeps);
    EXPECT_EQ(fields_of(form.buffer).text, c.text);
    EXPECT_EQ(fields_of(form.buffer).date, "69393");
  }
}

TEST(NoteFormTest, PassingThroughAnUnchangedDateKeepsIt) {
  FormRun form(Alerts::kStart);
  form.buffer = record("69400", "P", "JAN  1, MAR", "A\xA4o nuevo", "");
  complete_after_date(form.m.keyboard);
  EXPECT_EQ(form.run(), 0u);
  EXPECT_EQ(form.buffer, record("69400", "P", "JAN  1, MAR", "A\xA4o nuevo", ""));
}

TEST(NoteFormTest, NewNoteFormAsFirstShown) {
  FormRun form(Alerts::kStart);
  form.m.keyboard.checkpoint();
  form.m.keyboard.type("1225");
  complete_after_date(form.m.keyboard);
  form.run();
  app_test::expect_golden(form.m.keyboard.last(), "note_form_new");
}

}  // namespace
