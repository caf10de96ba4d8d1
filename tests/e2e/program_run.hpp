// What the end-to-end tests of the whole program share: a directory of its own per test, the
// data file's bytes, notes files of any size, the keys as an xterm sends them, and the program
// started in a pseudo-terminal and waited for until its list is on the screen.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_terminal.hpp"
#include "tests/support/temp_dir.hpp"

namespace e2e {

inline constexpr int kStartMs = 10000;

// Keys as xterm sends them (Esc and Shift-Esc in the unambiguous forms the decoder accepts).
namespace keys {
inline constexpr std::string_view kIns = "\x1b[2~";
inline constexpr std::string_view kDel = "\x1b[3~";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kF10 = "\x1b[21~";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kCtrlEnter = "\n";
inline constexpr std::string_view kEsc = "\x1b[27u";
inline constexpr std::string_view kShiftEsc = "\x1b[27;2;27~";
}  // namespace keys

// A fresh directory that anyone may write in (so that a test can run the program as another
// user), removed with everything in it at the end.
class TestDirectory : public test_support::TempDir {
 public:
  TestDirectory() : TempDir(Access::kAnyone) {}
};

using test_support::read_bytes;
using test_support::write_bytes;

// n notes as the program writes them, dated in 2070 so that no run before then moves or drops
// them; note k's text is "NOTA k".
std::string notes_file(int n);

// The program (the normal build unless told otherwise) in an 80 x 25 terminal in the directory.
Launch program_in(const TestDirectory& directory, std::vector<std::string> prefix = {},
                  const char* binary = nullptr);

// Pumps until the text is on the screen; the screen in the failure message otherwise.
bool shows(PtyTerminal& terminal, std::string_view text, int timeout_ms = kStartMs);

// The uid and gid of the user nobody and the group nogroup, for the tests that need a user whom
// permissions bind (the tests run as root in CI); false when there is no such user.
bool nobody_ids(uid_t& uid, gid_t& gid);
// The command prefix that runs the program as a user whom permissions bind: none when the tests
// run as such a user already, setpriv to nobody when they run as root; nullopt when nobody
// cannot run the built program (no such user, or its directories closed to others).
std::optional<std::vector<std::string>> bound_by_permissions();

}  // namespace e2e
