// The form service's operations as the procedures call them, each handed to the part that owns
// what it changes; and the service as the parts it is made of (the screen stack, the key reader,
// the tones, the help lookup, the boxes and field entry), each owning its state, wired here.
#include "forms/form_service.hpp"

#include "forms/boxes.hpp"
#include "forms/field_entry.hpp"
#include "forms/help_lookup.hpp"
#include "forms/key_reader.hpp"
#include "forms/screen_stack.hpp"
#include "forms/tones.hpp"

namespace forms {

// Passes the program's calls on to the parts that hold the state, and ties those parts together.
// Parts builds them once and hands the later ones references to the earlier, so they share one
// screen stack, one key reader and one set of tones. Control also runs the other way: the key
// reader reports Ctrl-Break and the help key through the Interruptions interface, and Parts
// answers by putting up a box, which itself works with the same key reader.
struct FormService::Parts final : KeyReader::Interruptions {
  Parts(platform::Machine& machine, const values::NationalSettings& settings,
        const FormOptions& options)
      : screens(machine.display, machine.memory, settings),
        tones(machine.display, machine.speaker),
        keys(machine.display, machine.keyboard, tones, *this),
        help(machine.files, machine.environment, settings, options.help_directories),
        boxes(screens, keys, tones, help, machine.display, machine.process, options.version_text),
        fields(screens, keys, tones, boxes, machine.display, settings) {}

  void stop_for_break() override { boxes.stop_box_for_break(); }
  void help_key(bool in_stop_box) override {
    // In the stop box the topic in force is not consulted; elsewhere the help lookup settles it
    // from the topic the screen stack reports.
    boxes.show_help(in_stop_box ? std::string() : help.topic_in_force(screens.help_topic()));
  }

  // The declaration order is the construction order, whatever the initialiser list says, and each
  // part must come after those it is given. The key reader receives *this while help and boxes do
  // not exist yet, so its callbacks may run only once Parts is complete.
  ScreenStack screens;
  Tones tones;
  KeyReader keys;
  HelpLookup help;
  Boxes boxes;
  FieldEntry fields;
};

// Parts is built last, from the members rather than the parameters: options has been moved from by
// then, and options_ is declared before parts_ so that it is ready.
FormService::FormService(platform::Machine& machine, const values::NationalSettings& settings,
                         FormOptions options)
    : machine_(machine),
      settings_(settings),
      options_(std::move(options)),
      parts_(std::make_unique<Parts>(machine_, settings_, options_)) {}

// Defined here because unique_ptr needs the complete Parts to delete it, and the header only
// declares that type.
FormService::~FormService() = default;

void FormService::OPEN_SCREEN(const Screen& screen, std::span<const values::Variable> variables) {
  // The stack is built before the boxes and has no reference to them, so it returns its error as
  // text and the box is put up from here. An empty text means the screen opened.
  const std::string error = parts_->screens.open(screen, variables);
  if (!error.empty()) parts_->boxes.program_error(error);
  parts_->keys.forget_last_key();
}

void FormService::CLOSE_SCREEN(const Screen& screen) {
  parts_->screens.close(screen);
}

void FormService::SET_COLOURS(std::optional<int> foreground, std::optional<int> background,
                              std::optional<int> border) {
  parts_->screens.set_colours(foreground, background, border);
}

void FormService::BLANK_AREA(std::optional<int> row, std::optional<int> column,
                             std::optional<int> rows, std::optional<int> columns) {
  parts_->screens.blank_area(row, column, rows, columns);
}

void FormService::SHOW_AT(int row, int column, std::string_view value) {
  parts_->screens.show_at(row, column, value);
}

void FormService::SHOW_AT(int row, int column, std::int32_t value, values::Picture picture) {
  parts_->screens.show_at(row, column, value, picture);
}

void FormService::SCROLL_AREA(int row, int column, int rows, int columns, int count) {
  parts_->screens.scroll_area(row, column, rows, columns, count);
}

void FormService::ASSIGN(const Screen& screen, int element, std::string_view value) {
  parts_->screens.assign(screen, element, value);
}

void FormService::ASSIGN(const Screen& screen, int element, std::int32_t value) {
  parts_->screens.assign(screen, element, value);
}

void FormService::ACCEPT() {
  parts_->fields.accept();
}

int FormService::FIELD_NUMBER() const {
  // The field number is kept with the screen stack, not with field entry, so it is read there even
  // though ACCEPT runs in the other part.
  return parts_->screens.field_number();
}

void FormService::SELECT_FIELD(int field) {
  parts_->screens.select_field(field);
}

void FormService::DISPLAY_FIELDS(std::optional<int> first, std::optional<int> last) {
  parts_->screens.display_fields(first, last);
}

void FormService::ASK() {
  parts_->keys.ask();
}

KeyCode FormService::LAST_KEY() const {
  return parts_->keys.last_key();
}

void FormService::SET_ALERT(KeyCode key, std::optional<KeyCode> last) {
  // Without a last key the range holds the one key, with key as both its low and high end.
  parts_->keys.set_alert(key, last.value_or(key));
}

void FormService::CLEAR_ALERTS() {
  parts_->keys.clear_alerts();
}

void FormService::TONE(int frequency, int hundredths) {
  parts_->tones.tone(frequency, hundredths);
}

void FormService::SET_HELP(std::optional<std::string_view> file,
                           std::optional<std::string_view> topic) {
  parts_->help.set(file, topic);
}

void FormService::ERROR_BEEP() {
  parts_->tones.error_beep();
}

void FormService::STOP_BOX(std::string_view error_text) {
  parts_->boxes.stop_box_for_error(error_text);
}

void FormService::MESSAGE_BOX(std::string_view text) {
  parts_->boxes.message_box(text);
}

void FormService::test_break() {
  parts_->keys.test_break();
}

void FormService::hold_break(bool hold) {
  parts_->keys.hold_break(hold);
  // The key reader and the machine's process each keep a hold of their own, so both get the same
  // flag; changing one alone would leave the other in its former state.
  machine_.process.hold_stops(hold);
}

}  // namespace forms
