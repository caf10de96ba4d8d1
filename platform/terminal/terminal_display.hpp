// The display on the terminal: each frame written when the program pauses, centred in a larger
// window or its bottom rows in one of 23 or 24 rows; while the window is smaller than 80 x 23 a
// short message instead, the program's cells kept for when it has grown.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/machine.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace platform::terminal {

class TerminalDisplay final : public Display {
 public:
  // How a frame is kept in view for a time (hold_for): the machine puts it on the window's clock,
  // so that a picture to be seen in passing waits while the window is too small.
  using HoldFor = std::function<void(std::int64_t duration_ns)>;
  TerminalDisplay(TerminalSession& session, RenderOptions options, HoldFor hold_for);
  bool monochrome() const override { return monochrome_; }
  void present() override;
  void hold_frame() override;
  void notify_desktop(std::string_view title, std::string_view body) override;
  // The window shows all there is of the display.
  bool fits() const { return size_.rows >= kFewestRows && size_.columns >= kColumns; }
  // The terminal has been resized or handed back to the program: the size is read again and
  // everything shown anew. Asks the terminal to grow when asked to and it is too small.
  void refresh(bool ask_to_grow);

 private:
  TerminalSession& session_;
  HoldFor hold_for_;
  FrameRenderer renderer_;
  bool monochrome_;
  WindowSize size_;
  bool message_shown_ = false;
  unsigned notifications_ = 0;
};

}  // namespace platform::terminal
