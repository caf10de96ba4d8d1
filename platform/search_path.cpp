// The current directory and PATH as a list of places to look in.
#include "platform/search_path.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace platform {

std::vector<std::string> search_directories(const Environment& environment) {
  std::vector<std::string> directories{""};
  std::optional<std::string> path = environment.get("PATH");
  if (!path) return directories;
  std::string_view rest = *path;
  while (true) {
    std::size_t colon = rest.find(':');
    directories.emplace_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return directories;
}

std::string in_directory(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

// With readlink and stat rather than std::filesystem: this runs at every start, and the file
// system library's code would be paged in for it alone.
bool program_runs_from(const std::string& directory) {
  if (directory.empty()) return false;
  std::array<char, PATH_MAX> program{};
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= program.size()) return false;
  std::string parent(program.data(), static_cast<std::size_t>(length));
  const std::size_t slash = parent.rfind('/');
  if (slash == std::string::npos) return false;
  parent.resize(slash == 0 ? 1 : slash);
  struct stat parent_status {};
  struct stat directory_status {};
  return ::stat(parent.c_str(), &parent_status) == 0 &&
         ::stat(directory.c_str(), &directory_status) == 0 &&
         parent_status.st_dev == directory_status.st_dev &&
         parent_status.st_ino == directory_status.st_ino;
}

}  // namespace platform
