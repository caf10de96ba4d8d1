// The value rules reach only platform: neither the form service nor the store.
#include "platform/machine.hpp"
#include "forms/screen.hpp"
#include "store/note_list.hpp"
