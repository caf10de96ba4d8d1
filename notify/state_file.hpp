// The file that keeps the record of the notifications given, in the user's state directory
// ($XDG_STATE_HOME/agendor9/notified): made with its directories where missing, held by one run
// at a time, and replaced as a whole so that a run that stops midway leaves the old record.
#pragma once

#include <string>

#include "notify/notified_record.hpp"
#include "platform/file_system.hpp"
#include "platform/machine.hpp"

namespace notify {

// $XDG_STATE_HOME/agendor9 when that is an absolute path (a relative one is to be ignored),
// else $HOME/.local/state/agendor9; empty when neither names a place (an absolute path).
std::string state_directory(const platform::Environment& environment);

class StateFile {
 public:
  StateFile(platform::FileSystem& files, std::string directory);

  // Makes the directory (with the missing ones above it, for the user alone) and locks it for
  // this run. kBusy when another run holds it, kTrouble when it cannot be made; the message for
  // standard error then says so.
  enum class Opened { kOpen, kBusy, kTrouble };
  Opened open(std::string& message);
  // The record the file holds (none when there is no file yet): empty, or the message.
  std::string read(NotifiedRecord& record);
  // Replaces the file by one that holds the record: empty, or the message (the old file stays).
  std::string write(const NotifiedRecord& record);
  const std::string& path() const { return path_; }

 private:
  std::string make_directories();
  platform::FileSystem& files_;
  std::string directory_;
  std::string path_;
};

}  // namespace notify
