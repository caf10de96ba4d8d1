// The program's error texts for system errors, and the system's own words for them.
#include "platform/error_texts.hpp"

#include <cerrno>
#include <cstring>

namespace platform {

// Several system errors share one text, so a caller that must tell a quota from a full disk needs
// the number itself.
std::string error_text(int error_number) {
  // The file services return failures as negative errno values; taking both signs lets callers
  // pass such a result unchanged.
  if (error_number < 0) error_number = -error_number;
  switch (error_number) {
    case 0:
      return {};
    case ENOENT:
      return std::string(kFileNotFound);
    case ENOTDIR:
      return std::string(kPathNotFound);
    case EACCES:
    case EPERM:
      return std::string(kAccessDenied);
    case EROFS:
      return std::string(kDiskWriteProtected);
    case EMFILE:
    case ENFILE:
      return std::string(kTooManyOpenFiles);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return std::string(kDiskFull);
    case EISDIR:
      return std::string(kFileIsADirectory);
    case EEXIST:
      return std::string(kFileAlreadyExists);
    case EIO:
      return std::string(kDiskReadWriteError);
    case ENOMEM:
      return std::string(kInsufficientMemory);
    case ENAMETOOLONG:
      return std::string(kFileNameTooLong);
    case ELOOP:
      return std::string(kTooManySymbolicLinks);
    case EXDEV:
      return std::string(kNotSameDevice);
    case EBUSY:
      return std::string(kFileInUse);
    // The error of a seek on a pipe or socket, hence the text about the kind of file.
    case ESPIPE:
      return std::string(kNotARegularFile);
    case ENOSYS:
    case ENOTSUP:
      return std::string(kNotSupported);
    default:
      return "SYSTEM ERROR " + std::to_string(error_number);
  }
}

std::string system_error_text(int error_number) {
  // The returned string is a copy, so a later strerror call cannot change it. Zero is not special
  // here, unlike in error_text.
  return std::strerror(error_number < 0 ? -error_number : error_number);
}

}  // namespace platform
