// The current directory and PATH as a list of places to look in.
#include "platform/search_path.hpp"

#include <filesystem>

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

bool program_runs_from(const std::string& directory) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || directory.empty()) return false;
  return std::filesystem::equivalent(program.parent_path(), directory, error) && !error;
}

}  // namespace platform
