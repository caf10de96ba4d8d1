// The two calls of the notification interface that the program makes: GetCapabilities, which
// also finds out whether a service is there at all (or can be started by the bus), and Notify.
// A service that is missing answers with the bus's own error, told to the user in its words.
#include "platform/session_bus/bus_notifications.hpp"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/error_texts.hpp"

namespace platform::session_bus {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kObject[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

// Frees what sd-bus handed out when the scope ends.
struct BusError {
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, which C++ spells so
  ~BusError() { sd_bus_error_free(&error); }
};
struct Message {
  sd_bus_message* message = nullptr;
  ~Message() { sd_bus_message_unref(message); }
};

std::string system_reason(int result) {
  return system_error_text(result);
}

// The trouble of a call that failed: a service that is not there in words, any other error
// with the bus's name and message for it.
std::string call_trouble(const BusError& failure, int result) {
  const sd_bus_error& error = failure.error;
  if (sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER))
    return "no notification service on the session bus";
  if (sd_bus_error_is_set(&error))
    return std::string("the notification service failed: ") + error.name +
           (error.message != nullptr ? std::string(": ") + error.message : std::string());
  return "the session bus failed: " + system_reason(result);
}

// Notify's arguments after the texts: no actions, the urgency as its hint, the time it stays.
int append_rest(sd_bus_message* message, const Notification& notification) {
  int result = sd_bus_message_append(message, "as", 0);
  if (result >= 0) result = sd_bus_message_open_container(message, 'a', "{sv}");
  if (result >= 0)
    result = sd_bus_message_append(message, "{sv}", "urgency", "y",
                                   static_cast<std::uint8_t>(notification.urgency));
  if (result >= 0) result = sd_bus_message_close_container(message);
  // 0 keeps it until it is dismissed; -1 leaves the time to the service.
  const std::int32_t expire_ms = notification.stays ? 0 : -1;
  if (result >= 0) result = sd_bus_message_append(message, "i", expire_ms);
  return result;
}

}  // namespace

BusNotifications::~BusNotifications() {
  sd_bus_flush_close_unref(bus_);
}

std::string BusNotifications::connect() {
  if (bus_ != nullptr) return {};
  const int result = sd_bus_open_user(&bus_);
  if (result >= 0) return {};
  bus_ = nullptr;
  // Without DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR nothing names a bus.
  if (result == -ENOMEDIUM) return "no session bus: DBUS_SESSION_BUS_ADDRESS is not set";
  return "cannot reach the session bus: " + system_reason(result);
}

ServiceAnswer BusNotifications::capabilities() {
  if (std::string trouble = connect(); !trouble.empty()) return {.trouble = trouble};
  BusError error;
  Message reply;
  int result = sd_bus_call_method(bus_, kService, kObject, kInterface, "GetCapabilities",
                                  &error.error, &reply.message, "");
  if (result < 0) return {.trouble = call_trouble(error, result)};
  char** names = nullptr;
  result = sd_bus_message_read_strv(reply.message, &names);
  if (result < 0)
    return {.trouble = "the notification service gave no capabilities: " + system_reason(result)};
  ServiceAnswer answer;
  for (char** name = names; name != nullptr && *name != nullptr; ++name) {
    if (std::strcmp(*name, "body-markup") == 0) answer.body_markup = true;
    std::free(*name);
  }
  std::free(names);
  return answer;
}

ServiceAnswer BusNotifications::notify(const Notification& notification) {
  if (std::string trouble = connect(); !trouble.empty()) return {.trouble = trouble};
  Message call;
  int result =
      sd_bus_message_new_method_call(bus_, &call.message, kService, kObject, kInterface, "Notify");
  // No notification is replaced, and the service chooses the icon.
  if (result >= 0)
    result = sd_bus_message_append(call.message, "susss", notification.application.c_str(),
                                   std::uint32_t{0}, "", notification.summary.c_str(),
                                   notification.body.c_str());
  if (result >= 0) result = append_rest(call.message, notification);
  if (result < 0) return {.trouble = "cannot make the notification: " + system_reason(result)};
  BusError error;
  Message reply;
  result = sd_bus_call(bus_, call.message, 0, &error.error, &reply.message);
  if (result < 0) return {.trouble = call_trouble(error, result)};
  return {};
}

}  // namespace platform::session_bus
