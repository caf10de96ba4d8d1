// AGENDOR9, the program's main procedure: start-up with the daily alert, then the list screen
// and its keys until the user leaves with Shift-Esc (nothing saved) or Ctrl-Enter (saved).
#pragma once

#include <string_view>

#include "forms/form_service.hpp"

namespace app {

// Runs the whole program on the form service and returns when the user leaves the list. When
// no lock could be taken on the notes, unlocked says why, and a box says so once over the list.
void AGENDOR9(forms::FormService& forms, std::string_view unlocked = {});

}  // namespace app
