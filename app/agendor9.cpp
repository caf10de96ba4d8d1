// AGENDOR9: the start-up in its fixed order, the daily alert of each note dated today (the red
// window with its tune, or the greeting program for a birthday), then the list until the user
// leaves.
#include "app/agendor9.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/anniversary_list.hpp"
#include "app/birthday.hpp"
#include "app/list_screen.hpp"
#include "app/shell_modes.hpp"
#include "app/start_screens.hpp"
#include "forms/keys.hpp"
#include "forms/screen_geometry.hpp"
#include "platform/local_time.hpp"
#include "store/note_store.hpp"
#include "values/dates.hpp"
#include "values/pictures.hpp"

namespace app {

namespace {

using forms::FormService;
namespace key = forms::key;

constexpr std::string_view kHelpFile = "AGENDOR";
constexpr std::string_view kGreetingProgram = "BRINDOX2.EXE";
constexpr std::string_view kNotLocked = "THE NOTES ARE NOT LOCKED: ";
constexpr std::string_view kOthersMayOpen = "ANOTHER AGENDOR9 COULD OPEN THEM TOO";

// The alert window's words as its date row reads them (in UTF-8), for the alert's notification.
std::string alert_words(const FormService& forms, std::int32_t today) {
  const forms::Element& date_field = ALERT_WINDOW.elements[kAlertDate];
  std::string row(ALERT_WINDOW.columns, ' ');
  for (const forms::Element& element : ALERT_WINDOW.elements) {
    if (element.row != date_field.row) continue;
    const std::string text = &element == &date_field
                                 ? values::FORMAT(today, element.picture, forms.settings())
                                 : forms::element_text(element);
    row.replace(static_cast<std::size_t>(element.column - 1), text.size(), text);
  }
  return shown(row.substr(row.find_first_not_of(' ')));
}

// The red window with today's date, exactly as long as the tune lasts; it waits for no key. A
// terminal that passes notifications on to the desktop also tells it as one, with the note's
// text. A Ctrl-Break pressed meanwhile is acted on at the tune's loop test, after the tone under
// way.
void SHOW_ALERT(FormService& forms, const store::NOTE_REC& note) {
  const std::int32_t today = values::TODAY(forms.machine().date);
  forms.OPEN_SCREEN(ALERT_WINDOW);
  forms.ASSIGN(ALERT_WINDOW, kAlertDate, today);
  forms.machine().display.notify_desktop(alert_words(forms, today), shown(note.NOTE_TEXT()));
  for (const Tone& tone : ALERT_TUNE) {
    forms.TONE(tone.frequency, tone.hundredths);
    forms.test_break();
  }
  forms.CLOSE_SCREEN(ALERT_WINDOW);
}

// Runs the greeting program with the display kept, then reads the note again from the place
// it was read from, so that loading goes on with it. Where no greeting program is found at
// all, the note gets the alert instead, so that no note of the day passes unannounced.
void SHOW_GREETING(FormService& forms, store::DataFile& file, const store::NOTE_REC& note) {
  const std::int64_t SAVED_POS = file.current_line_position();
  forms.OPEN_SCREEN(HOLD_SCREEN);
  const bool started = forms.machine().commands.run(kGreetingProgram);
  // Whatever the program or the command interpreter left on the display goes.
  forms.CLOSE_SCREEN(HOLD_SCREEN);
  if (!started) SHOW_ALERT(forms, note);
  file.position(SAVED_POS);
  file.read_next();
}

// A birthday gets the greeting program, every other note the alert.
void TODAY_CHECK(FormService& forms, store::DataFile& file, const store::NOTE_REC& note) {
  // A Ctrl-Break pressed since the last note was announced is acted on before this one.
  forms.test_break();
  if (is_birthday(note, forms.settings()))
    SHOW_GREETING(forms, file, note);
  else
    SHOW_ALERT(forms, note);
}

// AGENDO.SAV waits: the box tells when it was kept and asks what becomes of it; the answer is
// where the notes are loaded from. Only Enter (or Ctrl-Enter) gives an answer: Esc, and the
// other keys of the alert list that end the choice as Enter does, leave the notes for the next
// start, whichever answer was shown.
store::Source INTERRUPTED_RUN(FormService& forms, store::NoteStore& store) {
  const std::optional<platform::FileStatus> kept = store.interrupted_run();
  if (!kept) return store::Source::kDataFile;
  std::array<char, 1> CHOICE{kLeaveThem};
  const values::Variable variables[] = {values::Variable(values::TextVar(CHOICE))};
  forms.OPEN_SCREEN(INTERRUPTED_WINDOW, variables);
  const platform::LocalTime at = platform::local_time_of(kept->modified_ns);
  forms.ASSIGN(INTERRUPTED_WINDOW, kKeptDate,
               values::DATE(at.date.month, at.date.day, at.date.year));
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d", at.hour, at.minute);
  forms.ASSIGN(INTERRUPTED_WINDOW, kKeptTime, time);
  forms.ACCEPT();
  const forms::KeyCode ended_by = forms.LAST_KEY();
  forms.CLOSE_SCREEN(INTERRUPTED_WINDOW);
  if (ended_by != key::kEnter && ended_by != key::kCtrlEnter) return store::Source::kDataFile;
  if (CHOICE[0] == kTakeThem) return store::Source::kInterruptedRun;
  if (CHOICE[0] == kDiscardThem)
    if (std::string failure = store.discard_interrupted_run(); !failure.empty())
      forms.MESSAGE_BOX(store::clipped(store::kInterruptedFileName) + " NOT REMOVED: " + failure);
  return store::Source::kDataFile;
}

// While it lives, a terminal closed (or SIGTERM) has the deed done before the program ends.
class OnHangUp {
 public:
  OnHangUp(platform::Process& process, std::function<void()> deed) : process_(process) {
    process_.set_on_hang_up(std::move(deed));
  }
  OnHangUp(const OnHangUp&) = delete;
  OnHangUp& operator=(const OnHangUp&) = delete;
  ~OnHangUp() { process_.set_on_hang_up({}); }

 private:
  platform::Process& process_;
};

}  // namespace

void AGENDOR9(FormService& forms, std::string_view unlocked) {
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

  store::NoteStore store(forms.machine().files);
  AnniversaryList list(forms, store);
  // A closed terminal loses nothing the user changed: the list is kept for the next start.
  const OnHangUp keeping(forms.machine().process, [&list] { list.keep_for_the_next_start(); });

  // The box and the alerts appear over the still empty list.
  const store::Source source = INTERRUPTED_RUN(forms, store);
  store.LOAD_NOTES(
      today,
      [&forms](store::DataFile& file, const store::NOTE_REC& note) {
        TODAY_CHECK(forms, file, note);
      },
      [&forms](std::string_view error_text) { forms.STOP_BOX(error_text); }, source);

  list.LIST_TOP = 1;
  list.REDRAW_LIST();
  // Another agendor9 on these notes would not be kept out: the user is told once.
  if (!unlocked.empty())
    forms.MESSAGE_BOX(std::string(kNotLocked) + std::string(unlocked) + "\n" +
                      std::string(kOthersMayOpen));
  list.run();
}

}  // namespace app
