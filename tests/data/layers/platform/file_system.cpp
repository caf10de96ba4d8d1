// platform reaches nothing of ours, not even the test machine.
#include "platform/file_system.hpp"
#include "platform/headless/headless_machine.hpp"
