// A vdir as vdirsyncer keeps it: a directory of one event a file, each file named by its event
// and ending in ".ics". The sync lists and reads its files, writes a file under a temporary name
// that no vdir reader takes for an event, and deletes only what it is told to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"

namespace vdir_sync {

// The largest event file that is read: no note comes from more.
inline constexpr std::size_t kLargestEventFile = 1024 * 1024;

class Vdir {
 public:
  // The vdir at the path (absolute), named in the messages as shown.
  Vdir(platform::FileSystem& files, std::string path, std::string shown);

  const std::string& path() const { return path_; }

  struct Listing {
    std::vector<std::string> events = {};  // the names ending in ".ics", sorted
    // Temporary files of the sync's own writes that were stopped half way.
    std::vector<std::string> left_over = {};
  };
  // The files of the vdir: empty, or why it cannot be synced (missing, not a directory, not
  // readable), as a message naming it.
  std::string list(Listing& listing);

  // The bytes of the event file: empty, or why it cannot be read (a link, not a regular file,
  // larger than kLargestEventFile, a read error).
  std::string read(const std::string& name, std::string& bytes);
  // Writes the event file under a temporary name and renames it into place: empty, or why not.
  // The file is on disk; its name is, after the next flush().
  std::string write(const std::string& name, std::string_view bytes);
  // Deletes the event file (one that is gone already is no failure): empty, or why not.
  std::string remove(const std::string& name);
  // Puts the names that the writes and deletions changed on disk, once for all of them.
  std::string flush();

 private:
  platform::FileSystem& files_;
  std::string path_;
  std::string shown_;
};

}  // namespace vdir_sync
