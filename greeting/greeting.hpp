// GREETING, the greeting program's procedure: the greeting screen with today's birthdays while
// the birthday song plays, until a key or about 15 seconds.
#pragma once

#include "forms/form_service.hpp"

namespace greeting {

// Timer periods the greeting stays at most: 15 seconds.
inline constexpr std::uint32_t kShownPeriods = 273;

// Shows the greeting below the display's two top rows, with the texts of today's birthdays from
// AGENDO.FIL in the current directory (only read), plays the birthday song (on a machine
// without sound, one bell) and returns on any key, Ctrl-Break included, or when kShownPeriods
// have passed since it began.
void GREETING(forms::FormService& forms);

}  // namespace greeting
