// The forms tests use what forms may use, and the test machine; never the store.
#include "forms/form_service.hpp"
#include "platform/headless/headless_machine.hpp"
#include "tests/forms/screen_testing.hpp"
#include "store/note_rec.hpp"
