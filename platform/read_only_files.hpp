// File services that can only read: every call that would write, create, change, remove or
// rename a file is refused as on a read-only file system (EROFS), so that a program built on
// them cannot change a file whatever its code asks for.
#pragma once

#include <cerrno>
#include "platform/file_system.hpp"
#include "platform/forwarding_files.hpp"

namespace platform {

class ReadOnlyFiles final : public ForwardingFiles {
 public:
  explicit ReadOnlyFiles(FileSystem& real) : ForwardingFiles(real) {}

  // Takes no lock (the refusal of file services without locks), so that a reader never keeps
  // the program itself from its notes.
  int lock(const std::string&, int&) override { return -ENOSYS; }

 private:
  // Opens only for reading (no O_CREAT, O_TRUNC, O_APPEND or write access); reads, seeks,
  // status and closes pass; every other call is refused.
  int before(const FileRequest& request) override;
};

}  // namespace platform
