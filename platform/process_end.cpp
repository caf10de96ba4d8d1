// The process's end through _exit(2), or the C runtime's exit in the sanitizer build.
#include "platform/process_end.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

void end_process(int code) {
#ifdef __SANITIZE_ADDRESS__
  std::exit(code);
#else
  std::fflush(nullptr);
  _exit(code);
#endif
}

void end_process_at_once(int code) {
  _exit(code);
}

}  // namespace platform
