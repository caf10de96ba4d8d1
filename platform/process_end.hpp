// The one way the program ends its process, in two speeds: the ordinary end with the standard
// streams flushed, and the end at once for a child whose program could not be started and for
// memory run out.
#pragma once

namespace platform {

// Ends the process with the exit code once the program is done (the terminal given back by the
// caller). Nothing of the program is torn down: the libraries' destructors and the C runtime's
// clean-up would only page in their own code (a twentieth of the program's memory at its peak)
// for a process that ends anyway; the standard streams are flushed, since that clean-up would
// have flushed them. The sanitizer build ends through the C runtime's exit, so that its leak
// check runs.
[[noreturn]] void end_process(int code);

// Ends the process at once, nothing flushed and nothing run: for a child process whose exec
// failed (its buffers are copies of its parent's, which the parent writes itself), for memory
// run out (nothing may be allocated any more) and after a signal that did not end the process.
[[noreturn]] void end_process_at_once(int code);

}  // namespace platform
