// The state file through the file services, like every file of the sync, so that a test can
// stop a sync at any call and see the next one finish it.
#include "sync/state_file.hpp"

#include <cerrno>

#include "app/shell_modes.hpp"
#include "sync/whole_files.hpp"

namespace vdir_sync {
namespace {

// A state file holds a few lines a note: a file of more is none of ours.
constexpr std::size_t kLargestStateFile = 64 * 1024 * 1024;
// Read, write and search for the owner alone; it applies to each directory made here, while those
// that already exist keep the mode they have.
constexpr unsigned kPrivateDirectory = 0700;
constexpr std::size_t kMostNameCharacters = 40;

// Only ASCII letters, digits, '-' and '_' pass, so each byte of a letter outside ASCII becomes its
// own '_' in the name.
bool keeps_in_name(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Makes the directory and those above it that are missing.
std::string make_directories(platform::FileSystem& files, const std::string& directory) {
  // The search starts at 1 so that the leading slash of an absolute path gives no empty part.
  // "/home/u/state" is tried as "/home", "/home/u" and then whole, since substr with npos takes
  // the rest.
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    const std::string part = directory.substr(0, slash);
    platform::FileStatus status;
    int made = files.status(part, status);
    if (made == 0 && !status.exists) made = files.make_directory(part, kPrivateDirectory);
    // This catches a failed status as well as a failed make. EEXIST is no failure: another process
    // may have made the directory since it was looked up.
    if (made < 0 && made != -EEXIST)
      return "cannot make the directory " + part + ": " + platform::error_text(made);
    if (slash == std::string::npos) return {};
  }
}

}  // namespace

std::string state_directory(std::string_view xdg_state_home, std::string_view home) {
  std::string base;
  if (!xdg_state_home.empty() && xdg_state_home.front() == '/')
    base = xdg_state_home;
  else if (!home.empty())
    base = path_in(std::string(home), ".local/state");
  else
    return {};
  return path_in(base, "agendor9");
}

std::string state_file_name(std::string_view vdir, std::string_view notes) {
  std::string both(vdir);
  // The zero byte cannot occur in a path, so two different pairs of paths cannot run together into
  // the same text for the digest.
  both += '\0';
  both += notes;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which takes the whole text.
  // "/home/u/my cal" gives "sync-my_cal-", the digest and ".state".
  std::string_view last = vdir.substr(vdir.rfind('/') + 1);
  std::string name = "sync-";
  for (char c : last.substr(0, kMostNameCharacters))
    name += keeps_in_name(c) ? c : '_';
  name += '-';
  name += app::digest_text(both);
  name += ".state";
  return name;
}

std::string StateFile::path() const {
  return path_in(directory, name);
}

std::string read_state(platform::FileSystem& files, const StateFile& file, SyncState& state) {
  state = {};
  platform::FileStatus status;
  if (const int looked = files.status(file.path(), status); looked < 0)
    return "cannot read the sync's state " + file.path() + ": " + platform::error_text(looked);
  if (!status.exists) return {};
  std::string bytes;
  if (std::string failure = read_whole_file(files, file.path(), kLargestStateFile, bytes);
      !failure.empty())
    return "cannot read the sync's state " + file.path() + ": " + failure;
  // After a problem the state may already hold the pairs of the lines before it, so a caller must
  // not use it unless the returned text is empty.
  if (std::string problem = parse_state(bytes, file.vdir, file.notes, state); !problem.empty())
    return "the sync's state " + file.path() + " is damaged (" + problem +
           "): nothing was changed; moved away, the next sync starts afresh";
  return {};
}

std::string write_state(platform::FileSystem& files, const StateFile& file,
                        const SyncState& state) {
  if (std::string failure = make_directories(files, file.directory); !failure.empty())
    return failure;
  if (std::string failure =
          write_whole_file(files, file.directory, file.name, "." + file.name + ".new",
                           format_state(state, file.vdir, file.notes));
      !failure.empty())
    return "cannot write the sync's state " + file.path() + ": " + failure;
  return {};
}

}  // namespace vdir_sync
