// The screen stack: the open screens over the display, what each covered, the colour in force
// and the colour override, the fixed border and the last position written. The only part of the
// form service that writes the display's cells; the field rules, boxes and help draw through it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/screen.hpp"
#include "forms/screen_geometry.hpp"
#include "values/variable.hpp"

namespace forms {

// One screen on the stack: where it went, what it covered and what its elements look like.
struct OpenScreen {
  const Screen* screen = nullptr;
  std::vector<values::Variable> variables;
  Window window;
  bool whole_display = false;
  std::vector<platform::Cell> saved;  // the cells under a window, row by row
  std::uint8_t colour_before = 0x07;
  std::uint8_t border_before = 0;
  std::uint8_t colour = 0x07;          // the window colour
  std::vector<std::uint8_t> colours;   // per element
  std::vector<std::uint8_t> selected;  // per element: the selected colour of fields and items
  std::vector<int> fields;             // element indices of the fields, in order
  int current_field = 1;               // from 1
  int completed_field = 0;             // the field the last ACCEPT completed

  const Element& element(int index) const {
    return screen->elements[static_cast<std::size_t>(index)];
  }
  // The variable of a field; the table must bind it.
  const values::Variable& variable_of(const Element& field) const;
};

class ScreenStack {
 public:
  ScreenStack(platform::Display& display, platform::Memory& memory,
              const values::NationalSettings& settings);

  // Opens the screen over the display: an error text ("INSUFFICIENT MEMORY") when the cells it
  // must save do not fit, and then nothing has changed.
  std::string open(const Screen& screen, std::span<const values::Variable> variables);
  // Closes the screen when it is the current one, putting back what it covered.
  void close(const Screen& screen);
  const OpenScreen* current() const { return stack_.empty() ? nullptr : &stack_.back(); }

  // The fields of the current screen.
  int field_number() const;
  void select_field(int field);
  // The current field went back: the previous one becomes current; false on the first field.
  bool back_to_previous_field();
  // The current field completed forwards: it is the one FIELD_NUMBER gives, and the next one
  // (or the last again) becomes current.
  void complete_field();
  void display_fields(std::optional<int> first, std::optional<int> last);
  // The current field's help topic, else the current screen's; empty when neither names one.
  std::string_view help_topic() const;

  // Assignment to a SCREEN_STRING or PICTURE_FIELD: written when its screen is the current one.
  void assign(const Screen& screen, int element, std::string_view value);
  void assign(const Screen& screen, int element, std::int32_t value);

  // Direct output in display coordinates; the override colour applies to what is written.
  void set_colours(std::optional<int> foreground, std::optional<int> background,
                   std::optional<int> border);
  void blank_area(std::optional<int> row, std::optional<int> column, std::optional<int> rows,
                  std::optional<int> columns);
  void show_at(int row, int column, std::string_view value);
  void show_at(int row, int column, std::int32_t value, values::Picture picture);
  void scroll_area(int row, int column, int rows, int columns, int count);

  // Cells, with the monochrome mapping applied to every attribute written; off the display
  // nothing is written.
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr);
  void put_text(int row, int column, std::string_view text, std::uint8_t attr);
  void put_colour(int row, int column, int width, std::uint8_t attr);
  // A double frame around blanks.
  void draw_frame(const Window& box, std::uint8_t frame, std::uint8_t inside);
  std::vector<platform::Cell> save_cells(const Window& area) const;
  void restore_cells(const Window& area, const std::vector<platform::Cell>& cells);

  // The elements of an open screen where they stand on the display.
  Position element_position(const OpenScreen& open, const Element& element, int cell) const;
  // The cell the element's repeat group index variable names, none outside a group.
  std::optional<int> index_cell(const OpenScreen& open, const Element& element) const;
  // Where a field is entered: at the cell its group's index names, else at cell 1.
  Position field_position(const OpenScreen& open, const Element& field) const {
    return element_position(open, field, index_cell(open, field).value_or(1));
  }
  int field_width(const OpenScreen& open, const Element& element) const;
  // The text a field or display element shows for its variable (blanks without one).
  std::string shown_value(const OpenScreen& open, int element) const;
  // Shows the variable of an entry or choice field in the field's colour.
  void display_field(const OpenScreen& open, int element);
  // Where the last field or output was: a window without a position goes below it.
  void mark(Position at) { last_ = at; }

 private:
  OpenScreen* top() { return stack_.empty() ? nullptr : &stack_.back(); }
  std::uint8_t with_override(std::uint8_t colour) const;
  std::uint8_t element_colour(const OpenScreen& open, const Element& element) const;
  void show_element(const OpenScreen& open, int element, std::string_view text, int cell);
  void write_element(const Screen& screen, int element, std::string_view text);
  Window window_for(const Screen& screen) const;
  void paint_window(OpenScreen& open, const Screen& screen);
  void paint_areas(OpenScreen& open, const std::vector<platform::Cell>& copy);
  void colour_elements(OpenScreen& open) const;
  void draw_elements(const OpenScreen& open);

  platform::Display& display_;
  platform::Memory& memory_;
  const values::NationalSettings& settings_;
  std::vector<OpenScreen> stack_;
  std::uint8_t colour_in_force_ = 0x07;
  std::optional<std::uint8_t> colour_override_;
  bool border_fixed_ = false;
  Position last_;
};

// Hides the cursor while a box or window is up and puts it back as it was.
class CursorHidden {
 public:
  explicit CursorHidden(platform::Display& display)
      : display_(display),
        row_(display.cursor_row()),
        column_(display.cursor_column()),
        shape_(display.cursor_shape()) {
    display_.set_cursor(row_, column_, platform::CursorShape::kHidden);
  }
  ~CursorHidden() { display_.set_cursor(row_, column_, shape_); }
  CursorHidden(const CursorHidden&) = delete;
  CursorHidden& operator=(const CursorHidden&) = delete;

 private:
  platform::Display& display_;
  int row_;
  int column_;
  platform::CursorShape shape_;
};

// The cells of an area, saved on the way in and put back on the way out.
class Covered {
 public:
  Covered(ScreenStack& screens, const Window& area)
      : screens_(screens), area_(area), cells_(screens.save_cells(area)) {}
  ~Covered() { screens_.restore_cells(area_, cells_); }
  Covered(const Covered&) = delete;
  Covered& operator=(const Covered&) = delete;

 private:
  ScreenStack& screens_;
  Window area_;
  std::vector<platform::Cell> cells_;
};

}  // namespace forms
