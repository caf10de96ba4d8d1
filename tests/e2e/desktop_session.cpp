// The desktop's parts as child processes of the test, each in a process group of its own, told
// to stop at the end. Xvfb picks a free display and tells it on a pipe (-displayfd), the bus
// tells its address on another; dunst is ready when dunstctl reaches it. The bus's configuration
// names no directory of services, so that nothing else is started on it.
#include "tests/e2e/desktop_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <variant>

#include "tests/e2e/program_run.hpp"
#include "tests/e2e/shell_run.hpp"

namespace e2e {
namespace {

// Brings up the bus, the X server and dunst in that order, each through spawn(), which returns the
// pid that the destructor later stops. The bus and the X server tell where they are on a pipe that
// first_line() reads; the answers, kept in bus_address_ and display_, are what environment() hands
// to the programs started later. An empty bus_address_ after construction means that the session
// is not usable. history() asks dunstctl for JSON, which JsonReader turns into a tree that
// text_of() and number_of() search. The limit below, 15 seconds, holds for each wait by itself.
constexpr int kReadyMs = 15000;

// The program started with its output (or none) on the pipe's write end, which it keeps open as
// the descriptor it was given.
pid_t spawn(const std::vector<std::string>& command, const std::vector<std::string>& environment,
            int kept_fd, const std::string& directory = ".") {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child leads a group whose number is its own pid, so the destructor can signal it together
  // with whatever it has started in that group.
  setpgid(0, 0);
  // _exit leaves without running the exit handlers or flushing the buffers that the child has
  // copied from the test.
  if (chdir(directory.c_str()) != 0) _exit(126);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  // With AGENDOR9_DESKTOP_LOG set, to any value, the child's standard error stays that of the
  // test, which helps when a part does not start.
  if (getenv("AGENDOR9_DESKTOP_LOG") == nullptr) dup2(null, 2);
  // The pipes are made close-on-exec; clearing the flag lets just this end pass through execvp,
  // under the number already written in the command.
  if (kept_fd >= 0) fcntl(kept_fd, F_SETFD, 0);
  // putenv keeps the pointer and makes no copy; the strings stay alive in this process until
  // execvp replaces it.
  for (const std::string& entry : environment)
    putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  // Returns only on failure; 127 is also what a shell gives for a command not found.
  execvp(arguments[0], arguments.data());
  _exit(127);
}

// The first line written on the pipe within the time, without its line end.
std::string first_line(int fd) {
  std::string line;
  // A steady clock, so that setting the system's time neither cuts the wait short nor prolongs it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyMs);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd in{fd, POLLIN, 0};
    // Waits in slices of 200 ms, so the deadline is looked at again even when nothing is written;
    // a poll cut short by a signal is simply tried again.
    if (poll(&in, 1, 200) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // Zero means that no write end is open any more: the child has ended, and waiting longer is of
    // no use.
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t end = line.find('\n');
  // Text without a line end is dropped, so half an address is never taken for a whole one: "99\n"
  // gives "99", "99" alone gives an empty string.
  return end == std::string::npos ? std::string() : line.substr(0, end);
}

// The little of JSON that dunstctl writes: objects, arrays, strings, numbers.
struct Json {
  // A default Json holds the first alternative, an empty string; that is what the reader gives for
  // empty text.
  std::variant<std::string, long long, std::vector<Json>, std::map<std::string, Json>> value;
  // Null both when this is not an object and when the key is absent, so callers test one result
  // for either case.
  const Json* at(const std::string& key) const {
    const auto* object = std::get_if<std::map<std::string, Json>>(&value);
    if (object == nullptr) return nullptr;
    auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
  }
};

// Reads by recursive descent: value() looks at one character to choose the method, which leaves
// at_ just past what it read. The text is held by reference and must outlive the reader. It
// expects well-formed input and reports no errors of its own.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}
  Json value() {
    skip_blanks();
    if (at_ >= text_.size()) return {};
    const char c = text_[at_];
    if (c == '{') return object();
    if (c == '[') return array();
    if (c == '"') return {string()};
    return {number()};
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
      ++at_;
  }
  // Skips blanks even when the character is not there; the callers ignore the result for ':' and
  // ',', which makes the separators optional.
  bool take(char c) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  Json object() {
    std::map<std::string, Json> members;
    take('{');
    // The closing brace is tried first, so "{}" ends at once; the test of at_ ends the loop on
    // text that breaks off. A repeated key keeps its last value.
    while (!take('}') && at_ < text_.size()) {
      skip_blanks();
      std::string key = string();
      take(':');
      members[key] = value();
      take(',');
    }
    return {members};
  }
  Json array() {
    std::vector<Json> items;
    take('[');
    while (!take(']') && at_ < text_.size()) {
      items.push_back(value());
      take(',');
    }
    return {items};
  }
  std::string string() {
    std::string out;
    ++at_;  // the opening quote
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && at_ < text_.size()) {
        c = text_[at_++];
        if (c == 'n') c = '\n';
        if (c == 't') c = '\t';
        if (c == 'u') {
          // dunstctl escapes only controls this way: a code below 128.
          c = static_cast<char>(std::stoi(text_.substr(at_, 4), nullptr, 16));
          at_ += 4;
        }
      }
      out += c;
    }
    ++at_;  // the closing quote
    return out;
  }
  long long number() {
    std::size_t used = 0;
    // stoll stops at the first character that is no part of the number and counts those it used:
    // "42, ..." gives 42 and moves at_ by 2. It throws when no number stands there.
    const long long n = std::stoll(text_.substr(at_), &used);
    at_ += used;
    return n;
  }
  const std::string& text_;
  std::size_t at_ = 0;
};

// dunstctl wraps each field in an object with the value under "data", hence the two lookups. A
// field that is absent or not a string gives an empty text.
std::string text_of(const Json& entry, const std::string& key) {
  const Json* field = entry.at(key);
  const Json* data = field == nullptr ? nullptr : field->at("data");
  const auto* text = data == nullptr ? nullptr : std::get_if<std::string>(&data->value);
  return text == nullptr ? std::string() : *text;
}

// Gives -1 for an absent field, which stays apart from a timeout of 0, a value with a meaning of
// its own.
long long number_of(const Json& entry, const std::string& key) {
  const Json* field = entry.at(key);
  const Json* data = field == nullptr ? nullptr : field->at("data");
  const auto* number = data == nullptr ? nullptr : std::get_if<long long>(&data->value);
  return number == nullptr ? -1 : *number;
}

}  // namespace

bool installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  // For "/usr/bin:/bin" the first piece ends at 8 and the next starts at 9; its end is the size,
  // 13, so start becomes 14 and the loop ends.
  for (std::size_t start = 0; start <= directories.size();) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    const std::string candidate = directories.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

DesktopSession::DesktopSession(const std::string& directory, Parts parts) {
  const bool notifications = parts != Parts::kBusOnly;
  // missing_ takes Debian's package name, which for Xvfb is in small letters. When several are
  // absent, the last one checked is named.
  if (!installed("dbus-daemon")) missing_ = "dbus-daemon";
  if (notifications && !installed("Xvfb")) missing_ = "xvfb";
  if (notifications && (!installed("dunst") || !installed("dunstctl"))) missing_ = "dunst";
  if (!missing_.empty()) return;
  if (!start_bus(directory)) return;
  // dunst comes last because it needs both the display and the bus. If either part fails, the
  // address is cleared to tell the caller; what already runs stays in started_ for the destructor.
  if (notifications &&
      (!start_x_server() || !start_dunst(directory, parts == Parts::kNotifications)))
    bus_address_.clear();
}

DesktopSession::~DesktopSession() {
  // The last started first: dunst, then the bus and the X server it used.
  while (!started_.empty()) {
    const pid_t pid = started_.back();
    started_.pop_back();
    // The negative number addresses the whole process group; waitpid then blocks until its leader
    // has ended, so the next part is told to stop only after that.
    kill(-pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

bool DesktopSession::start_x_server() {
  int told[2];
  if (pipe2(told, O_CLOEXEC) != 0) return false;
  started_.push_back(spawn({"Xvfb", "-displayfd", std::to_string(told[1]), "-nolisten", "tcp",
                            "-screen", "0", "1024x768x24"},
                           {}, told[1]));
  // The test has to close its own copy of the write end, or first_line() would never see the end
  // of the pipe when Xvfb dies and would wait out the full time.
  close(told[1]);
  const std::string number = first_line(told[0]);
  close(told[0]);
  if (number.empty()) failure_ = "Xvfb told no display";
  display_ = ":" + number;
  return !number.empty();
}

bool DesktopSession::start_bus(const std::string& directory) {
  const std::string configuration = directory + "/bus.conf";
  // The rule for "own" lets dunst claim its name on the bus, which a bus refuses unless its policy
  // allows it.
  write_bytes(configuration,
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:path=" +
                  directory +
                  "/bus</listen>\n"
                  "  <auth>EXTERNAL</auth>\n"
                  "  <policy context=\"default\">\n"
                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                  "    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n"
                  "  </policy>\n"
                  "</busconfig>\n");
  int told[2];
  if (pipe2(told, O_CLOEXEC) != 0) return false;
  // With --nofork the daemon stays the process that was started, so the pid kept is the one to
  // signal and wait for.
  started_.push_back(spawn({"dbus-daemon", "--config-file=" + configuration, "--nofork",
                            "--print-address=" + std::to_string(told[1])},
                           {}, told[1]));
  close(told[1]);
  bus_address_ = first_line(told[0]);
  close(told[0]);
  if (bus_address_.empty()) failure_ = "dbus-daemon told no address";
  return !bus_address_.empty();
}

bool DesktopSession::start_dunst(const std::string& directory, bool markup) {
  // Every notification on screen at once, and the urgency of each in the text it shows (dunst's
  // history does not tell it otherwise).
  const std::string configuration = directory + "/dunstrc";
  write_bytes(configuration,
              "[global]\n"
              "    markup = " +
                  std::string(markup ? "full" : "no") +
                  "\n"
                  "    notification_limit = 0\n"
                  "    format = \"%s\\n%b\"\n"
                  "[critical_shown]\n"
                  "    msg_urgency = critical\n"
                  "    format = \"critical: %s\\n%b\"\n");
  started_.push_back(spawn({"dunst", "-config", configuration},
                           {"DISPLAY=" + display_, "DBUS_SESSION_BUS_ADDRESS=" + bus_address_},
                           -1));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // The question has to be answered by dunst over the bus, so a code of 0 shows that it is
    // running and has its name there, which its pid alone would not.
    const ShellRun run = run_from_shell(
        {.arguments = {"is-paused"}, .program = "dunstctl", .environment = environment()});
    if (run.code == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  failure_ = "dunst did not come up on the bus";
  return false;
}

void DesktopSession::start(const std::vector<std::string>& command, const std::string& directory,
                           const std::vector<std::string>& environment) {
  std::vector<std::string> entries = this->environment();
  // The caller's entries come after the desktop's and are set in this order, so one with the same
  // name replaces the desktop's.
  entries.insert(entries.end(), environment.begin(), environment.end());
  started_.push_back(spawn(command, entries, -1, directory));
}

std::vector<std::string> DesktopSession::environment() const {
  return {"DBUS_SESSION_BUS_ADDRESS=" + bus_address_, "DISPLAY=" + display_};
}

std::vector<ShownNotification> DesktopSession::history() {
  run_from_shell({.arguments = {"close-all"}, .program = "dunstctl", .environment = environment()});
  const ShellRun run = run_from_shell(
      {.arguments = {"history"}, .program = "dunstctl", .environment = environment()});
  const Json history = JsonReader(run.out).value();
  std::vector<ShownNotification> shown;
  const Json* data = history.at("data");
  const auto* lists = data == nullptr ? nullptr : std::get_if<std::vector<Json>>(&data->value);
  // The entries lie in a list inside the list of "data". When dunstctl failed or wrote nothing,
  // the tree has no "data" and the result is empty, the same as for no notifications.
  if (lists == nullptr || lists->empty()) return shown;
  const auto* entries = std::get_if<std::vector<Json>>(&lists->front().value);
  for (const Json& entry : entries == nullptr ? std::vector<Json>{} : *entries)
    shown.push_back({.id = number_of(entry, "id"),
                     .application = text_of(entry, "appname"),
                     .summary = text_of(entry, "summary"),
                     .body = text_of(entry, "body"),
                     .message = text_of(entry, "message"),
                     .timeout_us = number_of(entry, "timeout")});
  // dunst numbers new notifications upwards, so ordering by id puts the oldest first, whatever
  // order the history came in.
  std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return shown;
}

}  // namespace e2e
