// A note of the coming days as a desktop notification: its text as the summary (a birthday's
// with the greeting before it), its day and comment as the body, in UTF-8; a birthday stays on
// screen until dismissed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/shell_modes.hpp"
#include "platform/notifications.hpp"
#include "values/national.hpp"

namespace notify {

// The day as the body tells it, today being today: "hoy, miércoles 30/12/2026", "mañana, ...",
// "dentro de 3 días, sábado 2/01/2027".
std::string when_text(std::int32_t day, std::int32_t today);
// The text with the characters that the body's markup reads (&, <, >) written as entities.
std::string markup_escaped(std::string_view text);
// The notification of the note on its next day; body_markup when the service reads markup.
platform::Notification notification_of(const app::IdentifiedNote& note, std::int32_t today,
                                       const values::NationalSettings& settings, bool body_markup);

}  // namespace notify
