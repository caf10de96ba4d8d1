// forms may not reach up into the application or the store.
#include "forms/boxes.hpp"
#include "platform/machine.hpp"
#include "app/list_screen.hpp"
#include "store/note_rec.hpp"
#include <store/note_list.hpp>
#include <sys/stat.h>
