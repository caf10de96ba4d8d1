// app uses every library, but not the real machine, which only a program's entry links.
#include "app/calendar.hpp"
#include "store/note_store.hpp"
#include "forms/form_service.hpp"
#include "platform/machine.hpp"
  #  include "platform/terminal/terminal_machine.hpp"
