// The tests of a further program: what the program may use, the test machine, their own folder
// and the shared support; not another folder's tests.
#include "greeting/greeting.hpp"
#include "platform/headless/headless_machine.hpp"
#include "store/note_rec.hpp"
#include "tests/greeting/sample_notes.hpp"
#include "tests/support/golden_screen.hpp"
#include "tests/forms/screen_testing.hpp"
