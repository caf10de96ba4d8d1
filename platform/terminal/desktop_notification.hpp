// kitty's notification sequence (OSC 99), which kitty passes on to the desktop's notification
// service: a window that is hidden still shows the alert there.
#pragma once

#include <string>
#include <string_view>

namespace platform::terminal {

// The bytes of one notification with the identifier: its title, then its body when there is
// one (texts in UTF-8; control characters, which would end or break the sequence, left out).
std::string osc99_notification(unsigned id, std::string_view title, std::string_view body);

}  // namespace platform::terminal
