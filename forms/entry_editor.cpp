// Editing an entry field's text.
#include "forms/entry_editor.hpp"

#include <algorithm>

namespace forms {
namespace {

bool digit_or_blank(char c) {
  return c == ' ' || (c >= '0' && c <= '9');
}

// Characters the data file cannot hold as themselves: a tab, the two line-end bytes and the DOS
// end-of-file mark would split or cut a note's line.
bool refused_by_file(unsigned char c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x1A;
}

}  // namespace

// original_ is copied from the member, not from the moved parameter, which works because shown_ is
// declared before it.
EntryEditor::EntryEditor(std::string shown, bool numeric)
    : shown_(std::move(shown)), original_(shown_), numeric_(numeric) {
  // The slots are found once, from the first text: "12/05/2024" in a numeric field gives 0, 1, 3,
  // 4, 6, 7, 8 and 9. Edits write only through slots, so the slashes stay and the list still fits
  // after restore().
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (!numeric_ || digit_or_blank(shown_[i])) slots_.push_back(static_cast<int>(i));
}

int EntryEditor::cursor_column() const {
  if (cursor_ < count()) return slots_[static_cast<std::size_t>(cursor_)];
  // After the last position the cursor shows just past the field, where the next character
  // would go.
  return count() == 0 ? 0 : slots_.back() + 1;
}

void EntryEditor::restore() {
  shown_ = original_;
  cursor_ = 0;
}

bool EntryEditor::type(unsigned char c, bool insert) {
  if (c == 0 || refused_by_file(c) || (numeric_ && !digit_or_blank(static_cast<char>(c))))
    return false;
  if (cursor_ >= count()) return false;
  if (insert) {
    // Inserting needs a blank in the last slot, or a character would be pushed out of the field: X
    // typed at the start of "AB  " gives "XAB ".
    if (slot(count() - 1) != ' ') return false;
    // Runs from the end backwards, so that each character is moved on before its slot is
    // overwritten.
    for (int i = count() - 1; i > cursor_; --i)
      slot(i) = slot(i - 1);
  }
  slot(cursor_) = static_cast<char>(c);
  ++cursor_;
  return true;
}

void EntryEditor::left() {
  if (cursor_ > 0) --cursor_;
}

void EntryEditor::right() {
  if (cursor_ < count()) ++cursor_;
}

void EntryEditor::home() {
  cursor_ = 0;
}

void EntryEditor::end() {
  cursor_ = count();
  while (cursor_ > 0 && slot(cursor_ - 1) == ' ')
    --cursor_;
}

void EntryEditor::word_left() {
  // Over the blanks first, then over the word: from the end of "AB CD" one call stops at 3, the
  // next at 0.
  while (cursor_ > 0 && slot(cursor_ - 1) == ' ')
    --cursor_;
  while (cursor_ > 0 && slot(cursor_ - 1) != ' ')
    --cursor_;
}

void EntryEditor::word_right() {
  while (cursor_ < count() && slot(cursor_) != ' ')
    ++cursor_;
  while (cursor_ < count() && slot(cursor_) == ' ')
    ++cursor_;
}

void EntryEditor::remove(int i) {
  for (int j = i; j + 1 < count(); ++j)
    slot(j) = slot(j + 1);
  // Both callers pass a slot that exists, so count() is at least 1 here.
  slot(count() - 1) = ' ';
}

void EntryEditor::backspace() {
  if (cursor_ == 0) return;
  --cursor_;
  remove(cursor_);
}

void EntryEditor::del() {
  if (cursor_ < count()) remove(cursor_);
}

void EntryEditor::clear_all() {
  for (int i = 0; i < count(); ++i)
    slot(i) = ' ';
  cursor_ = 0;
}

void EntryEditor::clear_to_end() {
  for (int i = cursor_; i < count(); ++i)
    slot(i) = ' ';
}

void EntryEditor::tab() {
  // Counts slots, not columns: 3 goes to 8 and 8 to 16, but in a field of 10 slots 8 goes to 10.
  cursor_ = std::min((cursor_ / 8 + 1) * 8, count());
}

void EntryEditor::back_tab() {
  // The - 1 takes a cursor that is already on a multiple of 8 to the one before: 16 goes to 8, as
  // 9 does.
  cursor_ = cursor_ == 0 ? 0 : ((cursor_ - 1) / 8) * 8;
}

// True also when the key changed nothing, such as Left at the start, so run_entry gives no beep
// for it.
bool EntryEditor::edit(KeyCode key) {
  switch (key) {
    case key::kLeft:
      left();
      return true;
    case key::kRight:
      right();
      return true;
    case key::kHome:
      home();
      return true;
    case key::kEnd:
      end();
      return true;
    case key::kCtrlLeft:
      word_left();
      return true;
    case key::kCtrlRight:
      word_right();
      return true;
    case key::kBackspace:
      backspace();
      return true;
    case key::kDel:
      del();
      return true;
    case key::kCtrlHome:
      clear_all();
      return true;
    case key::kCtrlEnd:
      clear_to_end();
      return true;
    case key::kTab:
      tab();
      return true;
    case key::kShiftTab:
      back_tab();
      return true;
    default:
      return false;
  }
}

}  // namespace forms
