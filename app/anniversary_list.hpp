// The list screen's procedures: the twelve lines of NOTE_LIST from LIST_TOP on, moved by one
// line at a time, and the keys that add, correct and delete notes, open the calendar, and leave.
#pragma once

#include <cstdint>
#include <optional>

#include "forms/form_service.hpp"
#include "store/note_store.hpp"

namespace app {

class AnniversaryList {
 public:
  AnniversaryList(forms::FormService& forms, store::NoteStore& store)
      : forms_(forms), store_(store) {}

  // Fills the list area from LIST_TOP: twelve fetches, each written on the bottom line and
  // scrolled up, so that the entry at LIST_TOP ends on the top line. An empty list leaves the
  // area as it is.
  void REDRAW_LIST();
  // One line up or down: one scroll of the area and one fetch of the line that comes into view;
  // a beep at either end of the list.
  void LINE_UP();
  void LINE_DOWN();
  // Ins: a new note through the form, inserted in date order and shown on the top line.
  void NEW_ENTRY();
  // Enter: the top line's note through the form; it goes back in at the place of its date,
  // behind the other notes of that date, also when the form is abandoned.
  void CORRECT_ENTRY();
  // Del: removes the top line's note without a question.
  void DELETE_ENTRY();

  // Reads keys until the user leaves: Shift-Esc without saving, Ctrl-Enter after a save. A save
  // that fails shows why and the list stays.
  void run();

  // The terminal was closed: the list is kept in AGENDO.SAV when the user changed it, with the
  // note under correction (out of the list while its form is open) back in as it was.
  void keep_for_the_next_start();

  // Position in NOTE_LIST of the note on the top line: 1 to LIST_COUNT while the list holds
  // notes. 32 bits, since the list holds up to 65535 notes.
  std::int32_t LIST_TOP = 0;

 private:
  void scroll(int lines);
  void show_bottom_line(const store::NOTE_REC& note);
  void show_top_line(const store::NOTE_REC& note);
  // LIST_ADD of the list buffer; a failure is shown in a message box. True when it was added.
  bool add_entry();
  bool save();

  forms::FormService& forms_;
  store::NoteStore& store_;
  std::optional<store::NOTE_REC> under_correction_;
};

}  // namespace app
