// The end of the program where memory has run out and nothing of the program answers it: a
// message on standard error, the terminal given back and an exit code, instead of the C++
// runtime's abort with its core dump.
#pragma once

#include <string_view>

namespace platform {

// From now on, memory running out where no part of the program answers it (a std::bad_alloc that
// nothing catches, also one thrown through a function that may not throw, or an exception that
// could not even be made for lack of memory) ends the process at once: the way back of the
// terminal in force first, then the message (a literal: it is kept, not copied) on standard
// error, then the exit code. Nothing is written to the notes. Any other end of the C++ runtime
// stays an abort. Called again, it replaces the message and the exit code.
void end_cleanly_when_memory_runs_out(std::string_view message, int exit_code);

// What gives the terminal back before that end, or nullptr: a function that is safe to call in
// any state of the program and allocates nothing (the terminal session's own way back).
void set_terminal_way_back(void (*way_back)());

}  // namespace platform
