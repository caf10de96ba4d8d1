// The freedesktop notification service (org.freedesktop.Notifications) on the user's session
// bus, through sd-bus. Only the notification program links it, so that the screens never load
// the bus library.
#pragma once

#include "platform/notifications.hpp"

struct sd_bus;

namespace platform::session_bus {

class BusNotifications final : public NotificationService {
 public:
  // Nothing is reached yet: the first question connects.
  BusNotifications() = default;
  BusNotifications(const BusNotifications&) = delete;
  BusNotifications& operator=(const BusNotifications&) = delete;
  ~BusNotifications() override;

  ServiceAnswer capabilities() override;
  ServiceAnswer notify(const Notification& notification) override;

 private:
  // Connects to the session bus named by the environment; empty, or why not.
  std::string connect();
  sd_bus* bus_ = nullptr;
};

}  // namespace platform::session_bus
