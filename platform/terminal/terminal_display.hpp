// The display on the terminal: each frame written when the program pauses; while the window is
// smaller than 25 x 80 a short message instead, the program's cells kept for when it has grown.
#pragma once

#include "platform/machine.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace platform::terminal {

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(TerminalSession& session, RenderOptions options);
  bool monochrome() const override { return monochrome_; }
  void present() override;
  void hold_frame() override;
  // The window holds the 25 x 80 display.
  bool fits() const { return size_.rows >= kRows && size_.columns >= kColumns; }
  // The terminal has been resized or handed back to the program: the size is read again and
  // everything shown anew. Asks the terminal to grow when asked to and it is too small.
  void refresh(bool ask_to_grow);

 private:
  TerminalSession& session_;
  FrameRenderer renderer_;
  bool monochrome_;
  WindowSize size_;
  bool message_shown_ = false;
};

}  // namespace platform::terminal
