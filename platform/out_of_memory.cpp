// The terminate handler of a program that may run out of memory: it tells a lack of memory from
// the runtime's other reasons to end and ends the process cleanly for it alone. It allocates
// nothing, since there is nothing left to allocate.
#include "platform/out_of_memory.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/process_end.hpp"
#include "platform/shell_run.hpp"

namespace platform {
namespace {

std::string_view g_message;
int g_exit_code = 1;
void (*g_way_back)() = nullptr;
std::terminate_handler g_runtime_end = nullptr;

bool memory_ran_out() {
  // Where not even the exception could be made, the runtime ends without one, and the failed
  // allocation has left its reason in errno.
  const int reason = errno;
  const std::exception_ptr current = std::current_exception();
  if (!current) return reason == ENOMEM;
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

[[noreturn]] void on_terminate() {
  if (memory_ran_out()) {
    if (g_way_back) g_way_back();
    write_standard_error(g_message);
    end_process_at_once(g_exit_code);
  }
  g_runtime_end();
  std::abort();  // a terminate handler never returns
}

}  // namespace

void end_cleanly_when_memory_runs_out(std::string_view message, int exit_code) {
  g_message = message;
  g_exit_code = exit_code;
  if (std::get_terminate() != on_terminate) g_runtime_end = std::set_terminate(on_terminate);
}

void set_terminal_way_back(void (*way_back)()) {
  g_way_back = way_back;
}

}  // namespace platform
