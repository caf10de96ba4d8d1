// The program's entry: the application on the real machine.
#include "app/run.hpp"
#include "platform/terminal/terminal_machine.hpp"
