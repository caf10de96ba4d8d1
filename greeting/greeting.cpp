// The greeting: the screen opened and filled, the song note by note with a look at the keyboard
// between the notes, then the wait for a key or the end of the greeting's time.
#include "greeting/greeting.hpp"

#include <string>
#include <vector>

#include "greeting/birthday_notes.hpp"
#include "greeting/greeting_screen.hpp"
#include "values/dates.hpp"

namespace greeting {
namespace {

using forms::FormService;

// True when a key was pressed; the key goes with the greeting it ends.
bool key_pressed(platform::Keyboard& keyboard) {
  if (!keyboard.key_waiting()) return false;
  keyboard.next_key();
  return true;
}

// A text centred in a note line.
std::string centred(const std::string& text) {
  const std::size_t width = 38;
  return std::string(text.size() < width ? (width - text.size()) / 2 : 0, ' ') + text;
}

// The texts on the note lines, top first; with more birthdays than lines the last line says
// how many more there are.
void SHOW_BIRTHDAYS(FormService& forms, const std::vector<std::string>& texts) {
  const std::size_t lines = kNoteLines.size();
  for (std::size_t line = 0; line < lines && line < texts.size(); ++line) {
    const bool more_follow = line + 1 == lines && texts.size() > lines;
    const std::string text =
        more_follow ? "... y " + std::to_string(texts.size() - line) + " m\xA0s" : texts[line];
    forms.ASSIGN(GREETING_SCREEN, kNoteLines[line], centred(text));
  }
}

// The song, or one bell where tones are not heard; false when a key ended it.
bool PLAY_SONG(FormService& forms) {
  platform::Machine& machine = forms.machine();
  if (!machine.speaker.tones_heard()) {
    forms.ERROR_BEEP();  // the terminal's bell
    return true;
  }
  for (const Note& note : BIRTHDAY_SONG) {
    if (key_pressed(machine.keyboard)) return false;
    forms.TONE(note.frequency, note.hundredths);
    forms.TONE(0, kRestHundredths);
  }
  return true;
}

}  // namespace

void GREETING(FormService& forms) {
  platform::Machine& machine = forms.machine();
  const std::uint32_t start = machine.timer.periods();
  const std::int32_t today = values::TODAY(machine.date);
  forms.OPEN_SCREEN(GREETING_SCREEN);
  forms.ASSIGN(GREETING_SCREEN, kTodayField, today);
  SHOW_BIRTHDAYS(forms, birthday_texts(machine.files, today, forms.settings()));
  if (PLAY_SONG(forms)) {
    machine.display.present();
    while (machine.timer.periods() - start < kShownPeriods && !key_pressed(machine.keyboard))
      machine.timer.wait(1);
  }
  forms.CLOSE_SCREEN(GREETING_SCREEN);
}

}  // namespace greeting
