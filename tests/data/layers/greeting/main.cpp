// A further program: as app, with the real machine for its entry and its own folder.
#include "app/run.hpp"
#include "platform/terminal/terminal_machine.hpp"
#include "greeting/greeting.hpp"
#include "platform/headless/headless_machine.hpp"
