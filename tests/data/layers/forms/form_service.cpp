// The facade's source wires its parts, one named from the folder itself.
#include "forms/form_service.hpp"
#include "screen_stack.hpp"
