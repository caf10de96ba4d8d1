// AGENDOR9: the start-up in its fixed order, the daily alert of each note dated today (the red
// window with its tune, or the greeting program for a birthday), then the list until the user
// leaves.
#include "app/agendor9.hpp"

#include <cstdint>
#include <string_view>

#include "app/anniversary_list.hpp"
#include "app/list_screen.hpp"
#include "app/start_screens.hpp"
#include "forms/keys.hpp"
#include "store/note_store.hpp"
#include "values/dates.hpp"
#include "values/values.hpp"

namespace app {

namespace {

using forms::FormService;
namespace key = forms::key;

constexpr std::string_view kHelpFile = "AGENDOR";
constexpr std::string_view kBirthdayWord = "CUMPLE";
constexpr std::string_view kGreetingProgram = "BRINDOX2.EXE";

// The red window with today's date, exactly as long as the tune lasts; it waits for no key.
void SHOW_ALERT(FormService& forms) {
  forms.OPEN_SCREEN(ALERT_WINDOW);
  forms.ASSIGN(ALERT_WINDOW, kAlertDate, values::TODAY(forms.machine().date));
  for (const Tone& tone : ALERT_TUNE)
    forms.TONE(tone.frequency, tone.hundredths);
  forms.CLOSE_SCREEN(ALERT_WINDOW);
}

// Runs the greeting program with the display kept, then reads the note again from the place
// it was read from, so that loading goes on with it. Where no greeting program is found at
// all, the note gets the alert instead, so that no note of the day passes unannounced.
void SHOW_GREETING(FormService& forms, store::DataFile& file) {
  const std::int64_t SAVED_POS = file.current_line_position();
  forms.OPEN_SCREEN(HOLD_SCREEN);
  const bool started = forms.machine().commands.run(kGreetingProgram);
  // Whatever the program or the command interpreter left on the display goes.
  forms.CLOSE_SCREEN(HOLD_SCREEN);
  if (!started) SHOW_ALERT(forms);
  file.position(SAVED_POS);
  file.read_next();
}

// A note whose text holds "CUMPLE" in any case, anywhere (also inside a longer word), is a
// birthday. The search tries every position (step 1): the default step, the length of the
// word, would look only at positions 1, 7, 13 ...
void TODAY_CHECK(FormService& forms, store::DataFile& file, const store::NOTE_REC& note) {
  const values::Text upper = values::UPPER(note.NOTE_TEXT(), forms.settings());
  if (values::INSTRING(kBirthdayWord, upper, 1) > 0)
    SHOW_GREETING(forms, file);
  else
    SHOW_ALERT(forms);
}

}  // namespace

void AGENDOR9(FormService& forms) {
  // A black display beneath everything.
  forms.SET_COLOURS(7, 0);
  forms.BLANK_AREA();
  forms.SET_COLOURS();
  for (forms::KeyCode alert : {key::kShiftEsc, key::kCtrlEnter, key::kEsc, key::kF10})
    forms.SET_ALERT(alert);
  forms.SET_HELP(kHelpFile);
  forms.OPEN_SCREEN(LIST_SCREEN);
  const std::int32_t today = values::TODAY(forms.machine().date);
  forms.ASSIGN(LIST_SCREEN, kTodayField, today);

  // The alerts appear over the still empty list.
  store::NoteStore store(forms.machine().files);
  store.LOAD_NOTES(
      today,
      [&forms](store::DataFile& file, const store::NOTE_REC& note) {
        TODAY_CHECK(forms, file, note);
      },
      [&forms](std::string_view error_text) { forms.STOP_BOX(error_text); });

  AnniversaryList list(forms, store);
  list.LIST_TOP = 1;
  list.REDRAW_LIST();
  list.run();
}

}  // namespace app
