// Taking the terminal, the start's queries and their replies, and giving it back.
#include "platform/terminal/terminal_modes.hpp"

#include <string>

#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

constexpr int kKittyAnswerMs = 300;

termios raw_modes(termios modes) {
  // No echo, no line editing, no signals from keys, no flow control (Ctrl-S and Ctrl-Q arrive),
  // no CR/LF translation (Ctrl-J arrives as LF), 8-bit bytes; a read returns what is there.
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

TerminalModes::TerminalModes(SignalGuard& guard, InputWait& input, int output_fd,
                             bool linux_console)
    : guard_(guard), input_(input), output_fd_(output_fd), linux_console_(linux_console) {}

void TerminalModes::take() {
  if (guard_.taken()) return;
  set_ways();
  guard_.apply_taken_modes();
  write_all(output_fd_, sequence::kEnter);
  if (!asked_) {
    // The replies are read just before the first frame: the round trip of a distant terminal
    // goes by while the program loads its notes.
    std::string ask(sequence::kAskKeyboardAndCursor);
    if (!linux_console_) ask += sequence::kAskNotifications;
    ask += sequence::kAskAttributes;
    write_all(output_fd_, ask);
    asked_ = true;
    reply_deadline_ = monotonic_ns() + std::int64_t{kKittyAnswerMs} * 1'000'000;
    guard_.set_reply_due(true);
  }
  if (kitty_) write_all(output_fd_, sequence::kPushKitty);
  guard_.mark_taken();
}

// What gives the terminal back, and what takes it again after a stop, as the replies so far
// tell them.
void TerminalModes::set_ways() {
  std::string enter(sequence::kEnter);
  if (kitty_) enter += sequence::kPushKitty;
  std::string leave;
  if (kitty_) leave += sequence::kPopKitty;
  leave += sequence::kLeaveKeys;
  leave += cursor_style_ ? sequence::cursor_style(*cursor_style_)
                         : std::string(sequence::kDefaultCursorStyle);
  leave += sequence::kLeaveScreen;
  if (linux_console_) leave += sequence::kConsoleDefaultCursor;
  guard_.set_ways(raw_modes(guard_.found_modes()), enter, leave);
}

void TerminalModes::give_back() {
  if (guard_.taken()) await_replies();
  guard_.give_back();
}

// A kitty reply (CSI ? flags u) before the attributes reply means the protocol is there; a
// cursor-style reply gives the style to put back at the end. The bytes read meanwhile are kept
// for the keyboard, which drops the replies among them.
void TerminalModes::await_replies() {
  if (!guard_.reply_due()) return;
  guard_.set_reply_due(false);
  KeyDecoder decoder;
  std::string kept;
  const std::int64_t deadline = reply_deadline_;
  bool answered = false;
  while (!answered && monotonic_ns() < deadline) {
    if (input_.wait(deadline, true) != InputWait::Wake::kInput) continue;
    std::string bytes = input_.read();
    for (char c : bytes)
      decoder.feed(static_cast<std::uint8_t>(c));
    kept += bytes;
    while (auto event = decoder.next()) {
      if (event->kind == KeyEvent::Kind::kKittyReply) kitty_ = true;
      if (event->kind == KeyEvent::Kind::kCursorStyleReply) cursor_style_ = event->code;
      if (event->kind == KeyEvent::Kind::kNotifyingTerminal) notifying_ = true;
      if (event->kind == KeyEvent::Kind::kDeviceAttributes) answered = true;
    }
  }
  input_.keep(std::move(kept));
  if (kitty_ && guard_.taken()) write_all(output_fd_, sequence::kPushKitty);
  set_ways();
}

bool TerminalModes::forwards_notifications() {
  await_replies();
  return notifying_;
}

}  // namespace platform::terminal
