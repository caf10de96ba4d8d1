// The real machine: platform and its own folder.
#include "platform/machine.hpp"
#include "platform/terminal/terminal_session.hpp"
