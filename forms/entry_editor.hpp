// The text of an entry field while the user edits it: the positions the picture lets the user
// type into, the cursor among them, and every editing key of an entry field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/keys.hpp"

namespace forms {

class EntryEditor {
 public:
  // shown: the field's value as its picture shows it. For a numeric picture only the digit and
  // blank positions take typing (the "/" of a date stays) and only digits and blanks are typed.
  EntryEditor(std::string shown, bool numeric);

  const std::string& shown() const { return shown_; }
  // The column of the field, from 0, where the cursor shows: just past the field's last
  // position when it stands after the end (after the last character of a full field,
  // Ctrl-Right from the last word), where the next character would go.
  int cursor_column() const;
  bool changed() const { return shown_ != original_; }
  // Back to the text the entry began with, cursor at the start.
  void restore();

  // Typing at the cursor, over the character there or pushing the rest right; false when the
  // character cannot go in (a character the picture or the data file refuses, no room left).
  bool type(unsigned char c, bool insert);
  void left();
  void right();
  void home();
  void end();  // just after the last non-blank character
  void word_left();
  void word_right();
  void backspace();
  void del();
  void clear_all();
  void clear_to_end();
  void tab();       // to the next multiple of 8, at most the end
  void back_tab();  // to the previous multiple of 8
  // The editing key's move or deletion (Left, Right, Home, End, Ctrl-Left, Ctrl-Right,
  // Backspace, Del, Ctrl-Home, Ctrl-End, Tab, Shift-Tab); false for any other key.
  bool edit(KeyCode key);

 private:
  char& slot(int i) {
    return shown_[static_cast<std::size_t>(slots_[static_cast<std::size_t>(i)])];
  }
  char slot(int i) const {
    return shown_[static_cast<std::size_t>(slots_[static_cast<std::size_t>(i)])];
  }
  int count() const { return static_cast<int>(slots_.size()); }
  // Removes the character of slot i; the rest moves left and a blank comes in at the end.
  void remove(int i);

  std::string shown_;
  std::string original_;
  std::vector<int> slots_;  // field positions that take typing, in order
  bool numeric_;
  int cursor_ = 0;  // a slot, or count() after the last
};

}  // namespace forms
