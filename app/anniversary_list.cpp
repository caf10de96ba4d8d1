// The list screen's procedures and its key loop. The area is never redrawn as a whole to move:
// a move scrolls the rectangle by one line and fetches the one note that comes into view.
#include "app/anniversary_list.hpp"

#include <utility>

#include "app/calendar.hpp"
#include "app/list_screen.hpp"
#include "app/note_form.hpp"
#include "forms/keys.hpp"
#include "values/values.hpp"

namespace app {

namespace key = forms::key;

void AnniversaryList::scroll(int lines) {
  forms_.SCROLL_AREA(kListAreaRow, kListAreaColumn, kListAreaRows, kListAreaColumns, lines);
}

void AnniversaryList::show_bottom_line(const store::NOTE_REC& note) {
  forms_.ASSIGN(LIST_SCREEN, kBottomDay, note.NOTE_DAY());
  forms_.ASSIGN(LIST_SCREEN, kBottomText, note.NOTE_TEXT());
}

void AnniversaryList::show_top_line(const store::NOTE_REC& note) {
  forms_.ASSIGN(LIST_SCREEN, kTopDay, note.NOTE_DAY());
  forms_.ASSIGN(LIST_SCREEN, kTopText, note.NOTE_TEXT());
}

void AnniversaryList::REDRAW_LIST() {
  store::NoteList& notes = store_.NOTE_LIST;
  if (notes.LIST_COUNT() == 0) return;
  for (std::int32_t LINE_NO = 1; LINE_NO <= 12; ++LINE_NO) {
    // Behind the last note the bottom line stays as the last scroll left it: blank.
    if (notes.LIST_GET(LIST_TOP + LINE_NO - 1).empty()) show_bottom_line(store_.list_buffer);
    if (LINE_NO < 12) scroll(1);
  }
}

void AnniversaryList::LINE_DOWN() {
  store::NoteList& notes = store_.NOTE_LIST;
  // The last note may stand on the top line, with blank lines below it.
  if (LIST_TOP + 1 > notes.LIST_COUNT()) {
    forms_.TONE();
    return;
  }
  scroll(1);
  ++LIST_TOP;
  if (notes.LIST_GET(LIST_TOP + 11).empty()) show_bottom_line(store_.list_buffer);
}

void AnniversaryList::LINE_UP() {
  if (LIST_TOP - 1 < 1) {
    forms_.TONE();
    return;
  }
  scroll(-1);
  --LIST_TOP;
  if (store_.NOTE_LIST.LIST_GET(LIST_TOP).empty()) show_top_line(store_.list_buffer);
}

bool AnniversaryList::add_entry() {
  const std::string error = store_.NOTE_LIST.LIST_ADD();
  if (error.empty()) return true;
  forms_.MESSAGE_BOX(error);
  return false;
}

void AnniversaryList::NEW_ENTRY() {
  store_.NOTE_LIST.CLEAR_REC();
  GET_NOTE(forms_, store_.list_buffer);
  // An abandoned form leaves the cleared date, which is no day.
  if (values::to_number(std::as_const(store_.list_buffer).NOTE_DATE()) <= 0) return;
  if (!add_entry()) return;
  LIST_TOP = store_.NOTE_LIST.LIST_POSITION();
  REDRAW_LIST();
}

void AnniversaryList::CORRECT_ENTRY() {
  store::NoteList& notes = store_.NOTE_LIST;
  if (!notes.LIST_GET(LIST_TOP).empty()) return;
  const store::NOTE_REC as_it_was = store_.list_buffer;
  under_correction_ = as_it_was;
  notes.LIST_DELETE();
  GET_NOTE(forms_, store_.list_buffer);
  if (!add_entry()) {
    // The note is not lost with the correction: it goes back in as it was, behind the other
    // notes of its date. Its deletion has just made room for it, so this insert holds.
    store_.list_buffer = as_it_was;
    add_entry();
  }
  under_correction_.reset();
  LIST_TOP = notes.LIST_POSITION();
  REDRAW_LIST();
}

void AnniversaryList::DELETE_ENTRY() {
  store::NoteList& notes = store_.NOTE_LIST;
  notes.LIST_GET(LIST_TOP);
  // On an empty list nothing is deleted and nothing changes.
  if (!notes.LIST_DELETE().empty()) return;
  forms_.ASSIGN(LIST_SCREEN, kTopDay, "");
  forms_.ASSIGN(LIST_SCREEN, kTopText, "");
  --LIST_TOP;
  if (LIST_TOP < notes.LIST_COUNT()) {
    // The blanked top line scrolls away and the successor takes the deleted note's place.
    LINE_DOWN();
  } else {
    // The last note went: the one before it stands on the top line alone.
    REDRAW_LIST();
  }
}

bool AnniversaryList::save() {
  // Ctrl-Break waits until the files are in order.
  forms_.hold_break(true);
  const store::SaveOutcome outcome = store_.SAVE_NOTES();
  forms_.hold_break(false);
  if (!outcome.message.empty()) forms_.MESSAGE_BOX(outcome.message);
  return outcome.saved;
}

void AnniversaryList::keep_for_the_next_start() {
  if (under_correction_) {
    store_.list_buffer = *under_correction_;
    store_.NOTE_LIST.LIST_ADD();
  }
  // No stop from outside in the middle of it (the program ends right after).
  forms_.machine().process.hold_stops(true);
  store_.save_interrupted_run();
}

void AnniversaryList::run() {
  for (;;) {
    forms_.ASK();
    switch (forms_.LAST_KEY()) {
      case key::kUp:
        LINE_UP();
        break;
      case key::kDown:
        LINE_DOWN();
        break;
      case key::kEnter:
        CORRECT_ENTRY();
        break;
      case key::kIns:
        NEW_ENTRY();
        break;
      case key::kDel:
        DELETE_ENTRY();
        break;
      case key::kShiftEsc:
        return;
      case key::kF10:
        // The calendar puts back what it covered: no redraw.
        CALENDAR(forms_);
        break;
      case key::kCtrlEnter:
        if (save()) return;
        break;
      default:
        forms_.TONE();
        break;
    }
  }
}

}  // namespace app
