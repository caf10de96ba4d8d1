// A desktop of the test's own for the notifications: an X server (Xvfb on a display it picks
// itself), a session bus on a socket in the test's directory, and Debian's notification service
// dunst on both, read back with dunstctl. Everything is stopped at the end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// A notification as dunst's history tells it.
struct ShownNotification {
  long long id = 0;
  std::string application;
  std::string summary;
  std::string body;          // the body as dunst was given it
  std::string message;       // the text it showed, in the format of its urgency (see the .cpp)
  long long timeout_us = 0;  // 0: stays until dismissed
};

class DesktopSession {
 public:
  // A bus alone; or with dunst, which reads markup in a body as Debian's configuration has it,
  // or shows a body as plain text.
  enum class Parts { kBusOnly, kNotifications, kPlainNotifications };
  // Starts the parts in the directory (which holds the bus's socket and the configurations);
  // missing() names the package that is not installed when one is, and nothing is started.
  DesktopSession(const std::string& directory, Parts parts);
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  ~DesktopSession();

  const std::string& missing() const { return missing_; }
  // Empty when a part did not start (the reason is in failure()).
  const std::string& bus_address() const { return bus_address_; }
  const std::string& display() const { return display_; }
  const std::string& failure() const { return failure_; }
  // The environment entries that put a program on this desktop.
  std::vector<std::string> environment() const;
  // Starts a program on this desktop (in the directory, with the environment entries added to
  // the desktop's); it is stopped with the rest.
  void start(const std::vector<std::string>& command, const std::string& directory,
             const std::vector<std::string>& environment);
  // Closes every notification on screen, so that all are in the history, and reads it, oldest
  // first.
  std::vector<ShownNotification> history();

 private:
  bool start_x_server();
  bool start_bus(const std::string& directory);
  bool start_dunst(const std::string& directory, bool markup);
  std::vector<pid_t> started_;
  std::string missing_;
  std::string failure_;
  std::string bus_address_;
  std::string display_;
};

// True when the program is found along PATH.
bool installed(const std::string& program);

}  // namespace e2e
