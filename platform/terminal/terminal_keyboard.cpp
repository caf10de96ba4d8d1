// Reading keys: one wait for bytes, the interrupt or the end of the lone-Esc silence at a time;
// what has arrived is read before each key is handed on, so that Ctrl-C overtakes the keys
// typed ahead and a held key's repeats are refused as they come.
#include "platform/terminal/terminal_keyboard.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/terminal/system_clock.hpp"
#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

// One line of the key log: the bytes in hexadecimal (or the silence that ended a lone Esc or
// a sequence), then the events decoded from them.
std::string log_line(std::string_view bytes, const std::vector<KeyEvent>& events) {
  std::string line = bytes.empty() ? "silence" : "read";
  for (char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
    line += hex;
  }
  line += " ->";
  for (const KeyEvent& event : events)
    line += " " + describe(event) + ";";
  line += '\n';
  return line;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminalSession& session, TerminalDisplay& display,
                                   Process& process, KeyboardOptions options)
    : session_(session),
      display_(display),
      process_(process),
      decoder_(options.esc_wait_ms),
      keylog_fd_(options.keylog_fd) {}

bool TerminalKeyboard::ends_a_held_run(const KeyPress& press) const {
  if (typed_run_ < kHeldKeyRun) return false;
  const KeyPress& last = waiting_.back();
  return last.code == press.code && last.refused == press.refused;
}

void TerminalKeyboard::keep(KeyPress press) {
  if (pasting_) {
    press.paste = pastes_;
    typed_run_ = 0;
  } else if (waiting_.size() >= kMostWaiting || ends_a_held_run(press)) {
    // A held key's repeat (or a key beyond what the buffer holds) is lost, and the bell says so
    // once until a key is taken.
    if (!full_bell_rung_) session_.write(sequence::kBell);
    full_bell_rung_ = true;
    return;
  } else {
    const bool same = typed_run_ > 0 && waiting_.back().code == press.code &&
                      waiting_.back().refused == press.refused;
    typed_run_ = same ? typed_run_ + 1 : 1;
  }
  waiting_.push_back(press);
}

void TerminalKeyboard::take_events(std::string_view bytes) {
  std::vector<KeyEvent> logged;
  while (auto event = decoder_.next()) {
    if (keylog_fd_ >= 0) logged.push_back(*event);
    switch (event->kind) {
      case KeyEvent::Kind::kKey:
        keep({.code = event->code});
        break;
      case KeyEvent::Kind::kRefused:
        keep({.refused = true});
        break;
      case KeyEvent::Kind::kBreak:
        ++breaks_;
        break;
      case KeyEvent::Kind::kSuspend:
        // At once, as the terminal would stop the program; the keys after it wait meanwhile.
        session_.suspend();
        break;
      case KeyEvent::Kind::kPasteStart:
        pasting_ = true;
        ++pastes_;
        break;
      case KeyEvent::Kind::kPasteEnd:
        pasting_ = false;
        break;
      case KeyEvent::Kind::kKittyReply:
      case KeyEvent::Kind::kDeviceAttributes:
      case KeyEvent::Kind::kCursorStyleReply:
      case KeyEvent::Kind::kNotifyingTerminal:
        break;
    }
  }
  if (keylog_fd_ >= 0 && (!bytes.empty() || !logged.empty())) {
    std::string line = log_line(bytes, logged);
    if (::write(keylog_fd_, line.data(), line.size()) < 0) {
      // A key log that cannot be written loses its line, never a key.
    }
  }
}

std::optional<KeyPress> TerminalKeyboard::take_key() {
  if (breaks_ > 0) {
    --breaks_;
    return KeyPress{.ctrl_break = true};
  }
  if (session_.take_interrupt()) return KeyPress{.ctrl_break = true};
  if (waiting_.empty()) return std::nullopt;
  KeyPress press = waiting_.front();
  waiting_.pop_front();
  // The run of identical keys lies at the end: only the keys still waiting can be in it.
  typed_run_ = std::min(typed_run_, waiting_.size());
  full_bell_rung_ = false;
  return press;
}

void TerminalKeyboard::take_in(const std::string& bytes) {
  if (auto held = session_.console_modifiers()) decoder_.set_held_modifiers(*held);
  for (char c : bytes)
    decoder_.feed(static_cast<std::uint8_t>(c));
  take_events(bytes);
}

void TerminalKeyboard::read_until(std::int64_t deadline_ns) {
  int wait = decoder_.wait_ms();
  std::int64_t silence_end =
      wait > 0 ? monotonic_ns() + std::int64_t{wait} * 1'000'000 : std::int64_t{-1};
  std::int64_t deadline = silence_end >= 0 && (deadline_ns < 0 || silence_end < deadline_ns)
                              ? silence_end
                              : deadline_ns;
  switch (session_.wait(deadline, true)) {
    case TerminalSession::Wake::kInput:
      take_in(session_.read_input());
      return;
    case TerminalSession::Wake::kTimeout:
      if (wait > 0 && monotonic_ns() >= silence_end) {
        decoder_.timeout();
        take_events({});
      }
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
    // Keys stay in the buffer; only Ctrl-C is looked for.
    if (breaks_ > 0 || session_.take_interrupt()) process_.exit(0);
  }
}

KeyPress TerminalKeyboard::next_key() {
  for (;;) {
    hold_while_too_small();
    read_until(monotonic_ns());
    if (std::optional<KeyPress> press = take_key()) return *press;
    read_until(-1);
  }
}

TerminalSession::Wake TerminalKeyboard::take_in_until(std::int64_t deadline_ns) {
  const TerminalSession::Wake wake = session_.wait(deadline_ns, true);
  if (wake == TerminalSession::Wake::kInput) take_in(session_.read_input());
  if (wake == TerminalSession::Wake::kInterrupt && session_.take_interrupt()) ++breaks_;
  return wake;
}

bool TerminalKeyboard::take_break() {
  read_until(monotonic_ns());
  if (breaks_ > 0) {
    --breaks_;
    return true;
  }
  return session_.take_interrupt();
}

bool TerminalKeyboard::key_waiting() {
  // What has arrived is decoded; an Esc or sequence just begun is given its silence to end.
  read_until(monotonic_ns());
  while (decoder_.wait_ms() > 0)
    read_until(-1);
  if (!display_.fits()) return false;
  if (breaks_ == 0 && session_.take_interrupt()) ++breaks_;
  return breaks_ > 0 || !waiting_.empty();
}

}  // namespace platform::terminal
