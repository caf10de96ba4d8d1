// The notification's texts. The summary is plain text to the service; only the body may hold
// markup, so only the body is escaped, and only for a service that reads markup (another one
// would show the entities as they are).
#include "notify/desktop_notes.hpp"

#include <array>
#include <cstdio>

#include "app/birthday.hpp"
#include "values/dates.hpp"

namespace notify {
namespace {

constexpr std::string_view kApplication = "agendor9";
constexpr std::string_view kBirthdayGreeting = "\u00A1Feliz cumplea\u00F1os!";
// Day number mod 7: 0 = Sunday.
constexpr std::array<std::string_view, 7> kDayNames = {
    "domingo", "lunes", "martes", "mi\u00E9rcoles", "jueves", "viernes", "s\u00E1bado"};

}  // namespace

std::string when_text(std::int32_t day, std::int32_t today) {
  const std::int32_t ahead = day - today;
  std::string text = ahead == 0   ? std::string("hoy")
                     : ahead == 1 ? std::string("ma\u00F1ana")
                                  : "dentro de " + std::to_string(ahead) + " d\u00EDas";
  char date[32];
  std::snprintf(date, sizeof date, "%d/%02d/%04d", static_cast<int>(values::DAY(day)),
                static_cast<int>(values::MONTH(day)), static_cast<int>(values::YEAR(day)));
  text += ", ";
  text += kDayNames[static_cast<std::size_t>(day % 7)];
  text += ' ';
  text += date;
  return text;
}

std::string markup_escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  return escaped;
}

platform::Notification notification_of(const app::IdentifiedNote& note, std::int32_t today,
                                       const values::NationalSettings& settings, bool body_markup) {
  platform::Notification notification;
  notification.application = kApplication;
  const std::string text = app::shown(note.note.NOTE_TEXT());
  std::string body = when_text(note.next_day, today);
  if (const std::string comment = app::shown(note.note.NOTE_COMMENT()); !comment.empty())
    body += "\n" + comment;
  notification.body = body_markup ? markup_escaped(body) : body;
  if (app::is_birthday(note.note, settings)) {
    notification.summary = std::string(kBirthdayGreeting) + " " + text;
    notification.urgency = platform::Urgency::kCritical;
    notification.stays = true;
  } else {
    notification.summary = text;
  }
  return notification;
}

}  // namespace notify
