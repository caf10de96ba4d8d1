// The inside of the form service: the open-screen stack, the colour override, the alert list,
// the key and help state, and the operations behind FormService's names. Shared by the source
// files of the service (screens, field entry, keys and tones, boxes, help); not for the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_service.hpp"
#include "forms/screen_geometry.hpp"

namespace forms {

// One screen on the stack: where it went, what it covered and what its elements look like.
struct OpenScreen {
  const Screen* screen = nullptr;
  std::vector<Variable> variables;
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
};

// How a field's entry ended.
enum class FieldEnd : std::uint8_t { kForward, kBack };

// A key read for a field: the code passed on, and whether it came from the alert list (then the
// code passed on is Enter and LAST_KEY holds the alert key itself).
struct FieldKey {
  KeyCode code = 0;
  bool alert = false;
};

struct FormService::State {
  State(platform::Machine& machine, const NationalSettings& settings, const FormOptions& options);

  platform::Machine& machine;
  platform::Display& display;
  const NationalSettings& settings;
  const FormOptions& options;

  std::vector<OpenScreen> stack;
  std::uint8_t colour_in_force = 0x07;
  std::optional<std::uint8_t> colour_override;
  bool border_fixed = false;
  int last_row = 1;  // where the last field or output was, for windows without a position
  int last_column = 1;

  struct AlertRange {
    KeyCode low;
    KeyCode high;
  };
  std::array<std::optional<AlertRange>, 16> alerts;
  KeyCode last_key = 0;
  bool sound_on = true;
  bool insert_mode = false;  // the typing mode last set with Ins
  std::string help_file;     // with ".HLP"
  std::string help_topic;
  bool break_held = false;
  bool break_pending = false;
  bool stop_box_shown = false;

  // Cells, with the monochrome mapping applied to every attribute written.
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr);
  void put_text(int row, int column, std::string_view text, std::uint8_t attr);
  void put_colour(int row, int column, int width, std::uint8_t attr);
  std::vector<platform::Cell> save_cells(const Window& area) const;
  void restore_cells(const Window& area, const std::vector<platform::Cell>& cells);

  // Screens (screens.cpp).
  void open_screen(const Screen& screen, std::span<const Variable> variables);
  void close_screen(const Screen& screen);
  OpenScreen* current() { return stack.empty() ? nullptr : &stack.back(); }
  std::uint8_t with_override(std::uint8_t colour) const;
  // The text a field or display element shows for its variable (blanks without one).
  std::string shown_value(const OpenScreen& open, int element) const;
  void show_element(const OpenScreen& open, int element, std::string_view text, int cell);
  // Writes an assigned SCREEN_STRING's or PICTURE_FIELD's text when its screen is current.
  void write_element(const Screen& screen, int element, std::string_view text);
  std::optional<int> index_cell(const OpenScreen& open, const Element& element) const;
  Position element_position(const OpenScreen& open, const Element& element, int cell) const;
  int field_width(const OpenScreen& open, const Element& element) const;
  void display_field(const OpenScreen& open, int element);

  // Field entry (field_entry.cpp).
  void accept();
  FieldEnd run_entry(OpenScreen& open, int element);
  FieldEnd run_choice(OpenScreen& open, int element);
  FieldEnd run_pause(OpenScreen& open, int element);
  FieldEnd run_point(OpenScreen& open, int element);

  // Keys and tones (keys_and_tones.cpp).
  void ask();
  FieldKey read_field_key();
  // Waits for a key press: Ctrl-Break shows the stop box (unless held or already shown), F1 and
  // Shift-F1 show help when help_keys is set. Every wait shows the display first.
  KeyCode next_key(bool help_keys);
  void set_alert(KeyCode low, KeyCode high);
  bool is_alert(KeyCode code) const;
  void tone(int frequency, int hundredths);
  void error_beep() { tone(150, 16); }

  // Boxes (boxes.cpp). A double frame around blanks.
  void draw_frame(const Window& box, std::uint8_t frame, std::uint8_t inside);
  void stop_box(std::string_view shown_text);
  [[noreturn]] void program_error(std::string_view error_text);
  void message_box(std::string_view text);
  void help_message(std::string_view text);

  // Help (help.cpp).
  std::string topic_in_force() const;
  void show_help(std::string_view topic);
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
  Covered(FormService::State& state, const Window& area)
      : state_(state), area_(area), cells_(state.save_cells(area)) {}
  ~Covered() { state_.restore_cells(area_, cells_); }
  Covered(const Covered&) = delete;
  Covered& operator=(const Covered&) = delete;

 private:
  FormService::State& state_;
  Window area_;
  std::vector<platform::Cell> cells_;
};

}  // namespace forms
