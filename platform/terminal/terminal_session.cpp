// The terminal session: its parts built in order (the guard before anything is changed, the
// modes last) and taken apart in reverse, with the terminal given back first.
#include "platform/terminal/terminal_session.hpp"

#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_facts.hpp"

namespace platform::terminal {

TerminalSession::TerminalSession(int input_fd, int output_fd, bool linux_console,
                                 std::function<void()> on_resize)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      linux_console_(linux_console),
      guard_(input_fd, output_fd),
      input_(guard_, input_fd, std::move(on_resize)),
      modes_(guard_, input_, output_fd, linux_console) {
  modes_.take();
}

TerminalSession::~TerminalSession() {
  modes_.give_back();
}

WindowSize TerminalSession::size() const {
  winsize window{};
  if (ioctl(output_fd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0)
    return {25, 80};
  return {window.ws_row, window.ws_col};
}

TerminalSession::Wake TerminalSession::wait(std::int64_t deadline_ns, bool want_input) {
  if (want_input) modes_.await_replies();
  return input_.wait(deadline_ns, want_input);
}

void TerminalSession::sleep_until(std::int64_t deadline_ns) {
  while (monotonic_ns() < deadline_ns)
    input_.wait(deadline_ns, false);
}

std::string TerminalSession::read_input() {
  modes_.await_replies();
  return input_.read();
}

std::optional<unsigned> TerminalSession::console_modifiers() const {
  if (!linux_console_) return std::nullopt;
  char state = TIOCL_GETSHIFTSTATE;
  if (ioctl(input_fd_, TIOCLINUX, &state) != 0) return std::nullopt;
  // The kernel's bits: Shift 0, AltGr 1, Ctrl 2, Alt 3, left/right Shift 4/5, left/right
  // Ctrl 6/7. AltGr is not Alt: it types the third character of a key.
  unsigned bits = static_cast<unsigned char>(state);
  unsigned modifiers = 0;
  if (bits & ((1u << KG_SHIFT) | (1u << KG_SHIFTL) | (1u << KG_SHIFTR))) modifiers |= kShiftBit;
  if (bits & ((1u << KG_CTRL) | (1u << KG_CTRLL) | (1u << KG_CTRLR))) modifiers |= kCtrlBit;
  if (bits & (1u << KG_ALT)) modifiers |= kAltBit;
  return modifiers;
}

bool TerminalSession::console_font_in_cp437_order() const {
  if (!linux_console_) return false;
  unimapdesc map{};
  // The first call only tells how many entries the map has.
  if (ioctl(output_fd_, GIO_UNIMAP, &map) != 0 && errno != ENOMEM) return false;
  std::vector<unipair> entries(map.entry_ct);
  map.entries = entries.data();
  if (entries.empty() || ioctl(output_fd_, GIO_UNIMAP, &map) != 0) return false;
  std::vector<FontSlot> slots;
  for (std::size_t i = 0; i < map.entry_ct && i < entries.size(); ++i)
    slots.push_back({entries[i].unicode, entries[i].fontpos});
  return font_in_cp437_order(slots);
}

}  // namespace platform::terminal
