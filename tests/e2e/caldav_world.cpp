// Radicale started in its own session with its log in the test's directory, waited for until it
// answers on its port; vdirsyncer run with its configuration and status in the same directory
// and the test's directory as its home, so that nothing of the machine's user is read.
#include "tests/e2e/caldav_world.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/e2e/pty_terminal.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The bound on the sum of the pauses in start(): 20000 in steps of 50 gives at most 400 tries.
constexpr int kServerStartMs = 20000;

// A port that no one listens on now: the system's choice for a socket bound to port 0.
int free_port() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // The bind asks for port 0, so the number the system chose is known only by asking the socket
  // afterwards.
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(probe);
  return port;
}

// True as soon as a connection is accepted on the loopback address. No request is sent, so this
// tells that something listens, not what it would reply.
bool answers(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

// The whole pause goes into the nanoseconds field, which must stay below 1'000'000'000:
// milliseconds has to be under 1000.
void sleep_ms(int milliseconds) {
  const timespec pause{0, milliseconds * 1'000'000L};
  nanosleep(&pause, nullptr);
}

bool installed(const char* program) {
  return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

// Turns a run into the convention used for failures here: an empty string for status 0, else the
// status with the error output.
std::string said(const PlainRun& run) {
  return run.status == 0 ? std::string() : "status " + std::to_string(run.status) + ": " + run.err;
}

}  // namespace

// Gives the first program of the list that is not executable in /usr/bin, or an empty string when
// all three are there.
std::string CaldavWorld::missing_package() {
  for (const char* program : {"radicale", "vdirsyncer", "curl"})
    if (!installed(program)) return program;
  return {};
}

CaldavWorld::CaldavWorld(const TestDirectory& root) : root_(root.path()) {
  for (const char* directory :
       {"servidor", "estado-vdirsyncer", "vdir/personal", "telefono/personal", "notas", "estado"})
    fs::create_directories(root_ + "/" + directory);
  port_ = free_port();
  // The steps build on each other, so the first failure stays in problem_ and the rest are not
  // tried.
  if (problem_ = start(); !problem_.empty()) return;
  const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/";
  // The calendar on the server, as a phone's account has one.
  if (problem_ = said(run_without_terminal(
          {"/usr/bin/curl", "-sSf", "-u", "ana:clave", "-X", "MKCALENDAR", url + "ana/personal/"}));
      !problem_.empty())
    return;
  std::ofstream config(root_ + "/vdirsyncer.conf");
  config << "[general]\nstatus_path = \"" << root_ << "/estado-vdirsyncer/\"\n";
  // Both pairs have the same server on their b side and a folder of their own on the a side. That
  // is how a note sent up from vdir by "agenda" comes down into telefono by "telefono".
  for (const char* pair : {"agenda", "telefono"}) {
    const std::string folder = std::string(pair) == "agenda" ? "vdir" : "telefono";
    config << "\n[pair " << pair << "]\na = \"" << pair << "_local\"\nb = \"" << pair
           << "_servidor\"\ncollections = [\"from b\"]\n"
           << "\n[storage " << pair << "_local]\ntype = \"filesystem\"\npath = \"" << root_ << "/"
           << folder << "/\"\nfileext = \".ics\"\n"
           << "\n[storage " << pair << "_servidor]\ntype = \"caldav\"\nurl = \"" << url
           << "\"\nusername = \"ana\"\npassword = \"clave\"\n";
  }
  // Closed here so that the buffered text is on disk before vdirsyncer reads it. The discovery
  // takes its collections from the server, so the calendar has to be made before it.
  config.close();
  problem_ = said(run_without_terminal({"/usr/bin/env", "HOME=" + root_, "/usr/bin/vdirsyncer",
                                        "-c", root_ + "/vdirsyncer.conf", "discover"}));
}

CaldavWorld::~CaldavWorld() {
  stop();
}

std::string CaldavWorld::start() {
  server_ = fork();
  if (server_ == 0) {
    // The child leads its own process group from here on, which lets stop() signal the server
    // together with its children through the negative process id.
    setsid();
    const int log = open((root_ + "/radicale.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, 1);
    dup2(log, 2);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    const std::string hosts = "127.0.0.1:" + std::to_string(port_);
    const std::string storage = root_ + "/servidor";
    execl("/usr/bin/radicale", "radicale", "--config", "", "--server-hosts", hosts.c_str(),
          "--auth-type", "none", "--storage-filesystem-folder", storage.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails: the forked copy of the test must end here without running the
    // test's own exit handlers, and the parent then sees it as ended.
    _exit(127);
  }
  for (int waited = 0; waited < kServerStartMs; waited += 50) {
    if (answers(port_)) return {};
    int status = 0;
    // With WNOHANG the result is 0 while the server runs and its id once it has ended. That call
    // also reaps it, so the id is dropped and stop() will not signal it.
    if (waitpid(server_, &status, WNOHANG) == server_) {
      server_ = -1;
      return "radicale ended at its start, see " + root_ + "/radicale.log";
    }
    sleep_ms(50);
  }
  // The server may still be running here: server_ keeps its id, and the destructor ends it.
  return "radicale does not answer on port " + std::to_string(port_);
}

void CaldavWorld::stop() {
  // Negating 0 or -1 would aim the signal at the test's own process group or at process 1.
  if (server_ <= 0) return;
  kill(-server_, SIGTERM);
  int status = 0;
  for (int waited = 0; waited < 5000 && waitpid(server_, &status, WNOHANG) == 0; waited += 20)
    sleep_ms(20);
  // If the loop already reaped the server, this call returns -1 rather than 0, so SIGKILL goes
  // only to one still running after about 5 seconds.
  if (waitpid(server_, &status, WNOHANG) == 0) {
    kill(-server_, SIGKILL);
    waitpid(server_, &status, 0);
  }
  server_ = -1;
}

std::string CaldavWorld::vdirsyncer_sync(const std::string& pair) const {
  return said(run_without_terminal({"/usr/bin/env", "HOME=" + root_, "/usr/bin/vdirsyncer", "-c",
                                    root_ + "/vdirsyncer.conf", "sync", pair}));
}

ShellRun CaldavWorld::sync(const std::string& date, const std::string& program,
                           const std::vector<std::string>& environment) const {
  // The state directory lies under the root, so successive runs in one world share it and the
  // user's own is not used.
  std::vector<std::string> variables = {"XDG_STATE_HOME=" + root_ + "/estado"};
  variables.insert(variables.end(), environment.begin(), environment.end());
  return run_from_shell({.arguments = {"-C", notes(), "--sync", vdir()},
                         .directory = root_,
                         .date = date,
                         .program = program,
                         .environment = variables});
}

// The first vdirsyncer run brings the server's changes into the vdir, the program then syncs with
// it, and the second run sends the result up. The second is made whatever code the program
// returned, and code -1 marks a failure of vdirsyncer itself.
ShellRun CaldavWorld::round(const std::string& date) const {
  if (std::string failure = vdirsyncer_sync("agenda"); !failure.empty())
    return {.code = -1, .out = {}, .err = failure};
  ShellRun run = sync(date);
  if (std::string failure = vdirsyncer_sync("agenda"); !failure.empty())
    return {.code = -1, .out = run.out, .err = run.err + failure};
  return run;
}

// A failed sync gives its message in place of the summaries.
std::string CaldavWorld::phone_summaries() const {
  if (std::string failure = vdirsyncer_sync("telefono"); !failure.empty()) return failure;
  std::vector<std::string> summaries;
  for (const fs::directory_entry& entry : fs::directory_iterator(phone())) {
    const std::string bytes = read_bytes(entry.path().string());
    // The server keeps its own line ends: CR LF or LF alone.
    const std::size_t at = bytes.find("\nSUMMARY:");
    // The sought text has 9 characters, its line end included. In "A\nSUMMARY:Cita\r\n" it is
    // found at 1, the value starts at 10, and the next line end at 15 gives a length of 5: "Cita"
    // and the CR, which is taken off below. Without a further line end the value runs to the end
    // of the file.
    std::string summary = at == std::string::npos
                              ? "(no summary)"
                              : bytes.substr(at + 9, bytes.find('\n', at + 1) - at - 9);
    if (!summary.empty() && summary.back() == '\r') summary.pop_back();
    summaries.push_back(summary);
  }
  // A directory is listed in no set order, so sorting makes the text comparable.
  std::sort(summaries.begin(), summaries.end());
  std::string lines;
  for (const std::string& summary : summaries)
    lines += summary + "\n";
  return lines;
}

}  // namespace e2e
