// Presenting frames and the window-size message.
#include "platform/terminal/terminal_display.hpp"

#include <utility>

#include "platform/terminal/desktop_notification.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

using sequence::kAskForSize;
// One frame of a 60 Hz display.
constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalSession& session, RenderOptions options, HoldFor hold_for)
    : session_(session),
      hold_for_(std::move(hold_for)),
      renderer_(options),
      monochrome_(options.colours == ColourMode::kMonochrome),
      size_(session.size()) {
  renderer_.set_window(size_.rows, size_.columns);
  if (!fits()) session_.write(kAskForSize);
}

// Works with the size that the constructor or refresh() last read, so a resize has no effect here
// until refresh() runs.
void TerminalDisplay::present() {
  session_.await_replies();
  if (!fits()) {
    // Written once: further calls while the window is too small send nothing, until refresh()
    // clears the flag.
    if (!message_shown_) session_.write(renderer_.size_message(size_.rows, size_.columns));
    message_shown_ = true;
    return;
  }
  message_shown_ = false;
  std::string bytes = renderer_.frame(*this);
  if (!bytes.empty()) session_.write(bytes);
}

void TerminalDisplay::hold_frame() {
  present();
  // 1'000'000'000 / 60 gives 16'666'666 ns, counted after the frame is written, not from the start
  // of the call.
  hold_for_(kFrameNs);
}

void TerminalDisplay::notify_desktop(std::string_view title, std::string_view body) {
  // The counter moves only when a notification is sent, so each one carries a new number.
  if (session_.forwards_notifications())
    session_.write(osc99_notification(++notifications_, title, body));
}

void TerminalDisplay::refresh(bool ask_to_grow) {
  size_ = session_.size();
  if (!fits() && ask_to_grow) session_.write(kAskForSize);
  renderer_.set_window(size_.rows, size_.columns);
  // Without this, a window that is still too small would keep the message with its old size.
  message_shown_ = false;
  present();
}

}  // namespace platform::terminal
