// The form service: the open-screen stack over the machine's display, direct output, field
// entry, keys and the alert list, help, tones, Ctrl-Break and the stop box. One service lives for
// the whole run; every screen of the program is opened, filled, read and closed through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/keys.hpp"
#include "forms/screen.hpp"
#include "platform/machine.hpp"
#include "values/national.hpp"
#include "values/variable.hpp"

namespace forms {

// What the service needs to know of the program it serves.
struct FormOptions {
  // The program's version text, shown in the title of the stop box.
  std::string version_text = "agendor9 9.0";
  // Directories searched in order for the help file after the current directory and PATH: the
  // place an installation puts AGENDOR.HLP, and for a program run from its build tree the help
  // file's place in its source tree.
  std::vector<std::string> help_directories;
};

// Program errors (ACCEPT with no open screen: "NO OPEN SCREEN"; no memory left to save the cells
// under a window: "INSUFFICIENT MEMORY") stop the program: the stop box shows the error text with
// "Press any key to end the program", and after a key the program ends with exit code 1. A window
// is refused for memory when machine.memory.free_bytes() is below the bytes its saved cells need.
class FormService {
 public:
  FormService(platform::Machine& machine, const values::NationalSettings& settings,
              FormOptions options = {});
  // The service keeps the settings it is given, so a temporary would leave it reading freed ones.
  FormService(platform::Machine& machine, const values::NationalSettings&& settings,
              FormOptions options = {}) = delete;
  FormService(const FormService&) = delete;
  FormService& operator=(const FormService&) = delete;
  ~FormService();

  platform::Machine& machine() { return machine_; }
  const values::NationalSettings& settings() const { return settings_; }

  // Screens and windows. variables[slot] is the variable of the elements that name that slot.
  void OPEN_SCREEN(const Screen& screen, std::span<const values::Variable> variables = {});
  void CLOSE_SCREEN(const Screen& screen);
  void SET_COLOURS(std::optional<int> foreground = std::nullopt,
                   std::optional<int> background = std::nullopt,
                   std::optional<int> border = std::nullopt);
  void BLANK_AREA(std::optional<int> row = std::nullopt, std::optional<int> column = std::nullopt,
                  std::optional<int> rows = std::nullopt,
                  std::optional<int> columns = std::nullopt);
  void SHOW_AT(int row, int column, std::string_view value);
  void SHOW_AT(int row, int column, std::int32_t value, values::Picture picture);
  void SCROLL_AREA(int row, int column, int rows, int columns, int count);
  // Assignment to a SCREEN_STRING or PICTURE_FIELD of the screen (by its element index): written
  // on the display at once when the screen is the current one, otherwise nothing happens.
  void ASSIGN(const Screen& screen, int element, std::string_view value);
  void ASSIGN(const Screen& screen, int element, std::int32_t value);

  // Keys and field entry. ACCEPT on a screen without fields returns at once. Entry fields refuse,
  // with the error beep, the characters the data file cannot hold (0x09, 0x0A, 0x0D, 0x1A);
  // they type over text unless insert mode is on (Ins, carried over to later fields); flag 0x2000
  // makes a field always insert and 0x4000 always type over, and Ins in it beeps. A point field
  // whose cells are all blank shows no bar but still takes its keys (moves beep). The help topic
  // of F1 is the current field's, else the current screen's, else SET_HELP's.
  void ACCEPT();
  int FIELD_NUMBER() const;
  void SELECT_FIELD(int field);
  void DISPLAY_FIELDS(std::optional<int> first = std::nullopt,
                      std::optional<int> last = std::nullopt);
  void ASK();
  KeyCode LAST_KEY() const;
  void SET_ALERT(KeyCode key, std::optional<KeyCode> last = std::nullopt);
  void CLEAR_ALERTS();
  // Without arguments, the error beep.
  void TONE(int frequency = platform::kErrorBeepHz,
            int hundredths = platform::kErrorBeepHundredths);
  // A given file name (".HLP" is added) or topic replaces the one in force; an omitted one stays.
  void SET_HELP(std::optional<std::string_view> file = std::nullopt,
                std::optional<std::string_view> topic = std::nullopt);
  void ERROR_BEEP();

  // The stop box with the error text: returns when the user goes on (Enter, Ctrl-Enter); Esc,
  // Ctrl-Esc and Ctrl-Q end the program at once with exit code 0.
  void STOP_BOX(std::string_view error_text);
  // A framed message in the middle of the screen until a key is pressed (the key is used up);
  // what the box covered comes back. Each line of the text (lines end at LF) has its row.
  void MESSAGE_BOX(std::string_view text);
  // While held, Ctrl-Break is remembered but not acted on (during a save); a press remembered
  // meanwhile shows the stop box at the next wait for a key after the hold ends.
  void hold_break(bool hold);
  // The program's test of a condition where it reads no key (between the tones of a tune,
  // before the next note of the day): a Ctrl-Break pressed shows the stop box there.
  void test_break();

  // The parts the service is made of, defined in form_service.cpp.
  struct Parts;

 private:
  platform::Machine& machine_;
  const values::NationalSettings& settings_;
  FormOptions options_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace forms
