// The desktop's notification service as the program sees it: a notification handed over, and
// whether the service reads markup in a notification's body. The real service is reached over
// the session bus (platform/session_bus/); the tests put a fake in its place.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class Urgency : std::uint8_t { kLow = 0, kNormal = 1, kCritical = 2 };

// One notification: texts in UTF-8; the body as the service's markup reads it, when it does.
struct Notification {
  std::string application;
  std::string summary;
  std::string body;
  Urgency urgency = Urgency::kNormal;
  // Until dismissed, or for as long as the service keeps a notification on screen.
  bool stays = false;
};

// What the service answered: empty trouble when it did what was asked, else why not, as a
// message for the user.
struct ServiceAnswer {
  std::string trouble;
  bool body_markup = false;  // for a question of capabilities
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // Reaches the service and asks what it can do: trouble when there is no bus or no service on
  // it; body_markup when the service reads markup in a body (which must then be escaped).
  virtual ServiceAnswer capabilities() = 0;
  // Hands the notification over; trouble when the service did not take it.
  virtual ServiceAnswer notify(const Notification& notification) = 0;
};

}  // namespace platform
