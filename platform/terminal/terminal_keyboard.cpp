// Reading keys: one wait for bytes, the interrupt or the end of the lone-Esc silence at a time.
#include "platform/terminal/terminal_keyboard.hpp"

#include "platform/key_codes.hpp"
#include "platform/terminal/system_clock.hpp"

namespace platform::terminal {
TerminalKeyboard::TerminalKeyboard(TerminalSession& session, TerminalDisplay& display,
                                   Speaker& speaker, Process& process)
    : session_(session), display_(display), speaker_(speaker), process_(process) {}

std::optional<KeyPress> TerminalKeyboard::take_key() {
  if (waiting_) {
    std::optional<KeyPress> press = waiting_;
    waiting_.reset();
    return press;
  }
  while (auto event = decoder_.next()) {
    switch (event->kind) {
      case KeyEvent::Kind::kKey:
        return KeyPress{event->code, false};
      case KeyEvent::Kind::kBreak:
        return KeyPress{0, true};
      case KeyEvent::Kind::kRefused:
        speaker_.play(kErrorBeepHz, kErrorBeepPeriods);
        break;
      case KeyEvent::Kind::kKittyReply:
      case KeyEvent::Kind::kDeviceAttributes:
        break;
    }
  }
  if (session_.take_interrupt()) return KeyPress{0, true};
  return std::nullopt;
}

void TerminalKeyboard::read_until(std::int64_t deadline_ns) {
  int wait = decoder_.wait_ms();
  std::int64_t silence_end =
      wait > 0 ? monotonic_ns() + std::int64_t{wait} * 1'000'000 : std::int64_t{-1};
  std::int64_t deadline = silence_end >= 0 && (deadline_ns < 0 || silence_end < deadline_ns)
                              ? silence_end
                              : deadline_ns;
  switch (session_.wait(deadline, true)) {
    case TerminalSession::Wake::kInput: {
      std::string bytes = session_.read_input();
      if (auto held = session_.console_modifiers()) decoder_.set_held_modifiers(*held);
      for (char c : bytes)
        decoder_.feed(static_cast<std::uint8_t>(c));
      return;
    }
    case TerminalSession::Wake::kTimeout:
      if (wait > 0 && monotonic_ns() >= silence_end) decoder_.timeout();
      return;
    case TerminalSession::Wake::kInterrupt:
    case TerminalSession::Wake::kResized:
      return;
  }
}

void TerminalKeyboard::hold_while_too_small() {
  while (!display_.fits()) {
    display_.present();
    read_until(-1);
    // Keys stay in the decoder; only Ctrl-C is looked for among them.
    if (decoder_.holds_break() || (waiting_ && waiting_->ctrl_break) || session_.take_interrupt())
      process_.exit(0);
  }
}

KeyPress TerminalKeyboard::next_key() {
  for (;;) {
    hold_while_too_small();
    if (std::optional<KeyPress> press = take_key()) return *press;
    read_until(-1);
  }
}

bool TerminalKeyboard::key_waiting() {
  if (waiting_) return display_.fits();
  // What has arrived is decoded; an Esc or sequence just begun is given its silence to end.
  read_until(monotonic_ns());
  while (decoder_.wait_ms() > 0)
    read_until(-1);
  if (!display_.fits()) return false;
  waiting_ = take_key();
  return waiting_.has_value();
}

}  // namespace platform::terminal
