// A notification in two parts of one identifier: the title with d=0 (more to come), then the
// body, which completes it; a notification without a body is its title alone.
#include "platform/terminal/desktop_notification.hpp"

#include <string>

#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

std::string without_controls(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
  return kept;
}

std::string part(unsigned id, std::string_view keys, std::string_view payload) {
  return std::string(sequence::kNotification) + "i=" + std::to_string(id) + std::string(keys) +
         ";" + without_controls(payload) + std::string(sequence::kStringEnd);
}

}  // namespace

std::string osc99_notification(unsigned id, std::string_view title, std::string_view body) {
  if (body.empty()) return part(id, ":p=title", title);
  return part(id, ":d=0:p=title", title) + part(id, ":p=body", body);
}

}  // namespace platform::terminal
