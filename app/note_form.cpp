// GET_NOTE: the note form over the list buffer. It edits a private copy and writes it back only
// when the user completes the form with Ctrl-Enter on its prompt; Ctrl-Esc there abandons it.
#include "app/note_form.hpp"

#include <string>
#include <utility>

#include "app/note_form_screen.hpp"
#include "forms/keys.hpp"
#include "values/dates.hpp"
#include "values/pictures.hpp"
#include "values/values.hpp"

namespace app {

namespace {

using forms::FormService;
namespace key = forms::key;

// The month and day of a day number as the number mmdd; 0 for a blank or invalid date.
std::int16_t month_day_of(std::string_view note_date) {
  const std::int32_t date = values::to_number(note_date);
  return static_cast<std::int16_t>(values::MONTH(date) * 100 + values::DAY(date));
}

// The next date with the month and day of MMDD on or after today, with its short text for the
// list; false (after the error beep) when the month or the day is out of range.
bool take_date(FormService& forms, std::int16_t MMDD, store::NOTE_REC& WORK_REC) {
  const std::int32_t month = MMDD / 100;
  const std::int32_t day = MMDD % 100;
  if (!values::INRANGE(month, 1, 12) || !values::INRANGE(day, 1, 31)) {
    forms.ERROR_BEEP();
    return false;
  }
  const std::int32_t today = values::TODAY(forms.machine().date);
  const std::int32_t year = values::YEAR(today);
  // A day past the end of its month rolls into the next month (30 February is 2 March).
  std::int32_t date = values::DATE(month, day, year);
  if (date < today) date = values::DATE(month, day, year + 1);
  values::assign(WORK_REC.NOTE_DATE(), date);
  // The list's date text: "DEC 25," from the picture MMM dd,yyyy, a blank and the day name.
  values::assign(WORK_REC.NOTE_DAY(),
                 values::SUB(values::FORMAT(date, values::kDatePicture11, forms.settings()), 1, 7) +
                     " " + std::string(store::day_name(date)));
  return true;
}

}  // namespace

void GET_NOTE(FormService& forms, store::NOTE_REC& list_buffer) {
  store::NOTE_REC WORK_REC = list_buffer;
  std::int16_t MMDD = month_day_of(std::as_const(WORK_REC).NOTE_DATE());
  const values::Variable variables[] = {
      values::Variable(MMDD), values::Variable(WORK_REC.NOTE_KIND()),
      values::Variable(WORK_REC.NOTE_TEXT()), values::Variable(WORK_REC.NOTE_COMMENT())};
  forms.OPEN_SCREEN(NOTE_FORM, variables);
  forms.DISPLAY_FIELDS();
  for (;;) {
    forms.ACCEPT();
    if (forms.LAST_KEY() == key::kCtrlEsc) break;
    const int field = forms.FIELD_NUMBER();
    if (field == kDateFieldNo) {
      // A refused date sends entry back into the date field; the earlier date stays.
      if (!take_date(forms, MMDD, WORK_REC)) forms.SELECT_FIELD(field);
    } else if (field == kDonePromptNo) {
      if (forms.LAST_KEY() == key::kCtrlEnter) {
        list_buffer = WORK_REC;
        break;
      }
      forms.ERROR_BEEP();
    }
  }
  forms.CLOSE_SCREEN(NOTE_FORM);
}

}  // namespace app
