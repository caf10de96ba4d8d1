// The facade of the form service: its parts never include it.
#include "platform/machine.hpp"
