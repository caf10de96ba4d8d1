// Reading passes through; everything else is refused before it reaches the real files.
#include "platform/read_only_files.hpp"

#include <fcntl.h>

#include <cerrno>

namespace platform {

// Sorts each request by its kind, and an open by its flags: 0 lets it pass, -EROFS refuses it.
int ReadOnlyFiles::before(const FileRequest& request) {
  constexpr int kChanging = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
  switch (request.call) {
    case FileCall::kOpen:
      return (request.open_flags & kChanging) != 0 ? -EROFS : 0;
    case FileCall::kRead:
    case FileCall::kSeek:
    case FileCall::kClose:
    case FileCall::kStatus:
    case FileCall::kListDirectory:
      return 0;
    case FileCall::kWrite:
    case FileCall::kSync:
    case FileCall::kChangeMode:
    case FileCall::kRemove:
    case FileCall::kRename:
    case FileCall::kLink:
    case FileCall::kSyncDirectory:
    case FileCall::kMakeDirectory:
      return -EROFS;
  }
  // The switch has no default, so a value outside the enumerators comes down to here and is
  // refused like a write.
  return -EROFS;
}

}  // namespace platform
