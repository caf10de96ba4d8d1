// The program takes the terminal (alternate screen, keyboard modes, no autowrap, no cursor) and
// gives it back exactly, whichever way it ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>

#include "tests/e2e/pty_terminal.hpp"
#include "tests/support/temp_dir.hpp"

namespace e2e {
namespace {

// The position of each piece in the text, in order; npos for a piece that is missing or out of
// order.
bool in_order(const std::string& text, std::initializer_list<std::string_view> pieces) {
  std::size_t at = 0;
  for (std::string_view piece : pieces) {
    at = text.find(piece, at);
    if (at == std::string::npos) return false;
    at += piece.size();
  }
  return true;
}

TEST(Terminal, TakenAndGivenBack) {
  test_support::TempDir directory;
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty keyboard protocol" : "xterm");
    PtyTerminal terminal(
        {.command = {AGENDOR9_BINARY}, .directory = directory.path(), .kitty_keyboard = kitty});
    ASSERT_TRUE(terminal.wait_for("ANIVERSARIOS", 10000)) << terminal.screen_text();
    terminal.type(kitty ? "\x1b[120;3u" : "\x1bx");  // Alt-X: leave without saving
    int status = terminal.wait_exit(10000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string& out = terminal.output();
    EXPECT_TRUE(in_order(out, {"\x1b[?1049h", "\x1b[>4;2m", "\x1b[?2004h", "\x1b[?7l", "\x1b[?25l",
                               "\x1b[?u\x1bP$q q\x1b\\\x1b[>q\x1b]99;i=agendor9:p=?\x1b\\\x1b[c"}));
    EXPECT_EQ(out.find("\x1b[>1u") != std::string::npos, kitty);
    EXPECT_EQ(out.find("\x1b[<u") != std::string::npos, kitty);
    // libvterm's own cursor style (1, a blinking block) is put back.
    EXPECT_TRUE(in_order(out, {"\x1b[>4m", "\x1b[?1036r", "\x1b[1 q", "\x1b[?25h", "\x1b[0m",
                               "\x1b[?7h", "\x1b[?2004l", "\x1b[?1049l", "\x1b[c"}));
    EXPECT_FALSE(terminal.screen().alternate_screen());
    EXPECT_TRUE(terminal.screen().cursor_visible());
  }
}

// The user's cursor style comes back exactly as the terminal told it; a terminal that does not
// tell gets the reset to its default.
TEST(Terminal, TheUsersCursorStyleIsPutBack) {
  struct Case {
    const char* what;
    const char* style_before;
    bool answers;
    const char* put_back;
    int shape;  // libvterm's: 1 block, 2 underline, 3 bar; 0: the reset (libvterm ignores it)
    bool blinking;
  };
  const Case cases[] = {
      {"steady underline", "\x1b[4 q", true, "\x1b[4 q", 2, false},
      {"blinking bar", "\x1b[5 q", true, "\x1b[5 q", 3, true},
      {"steady block", "\x1b[2 q", true, "\x1b[2 q", 1, false},
      {"no answer", "\x1b[4 q", false, "\x1b[0 q", 0, false},
  };
  test_support::TempDir directory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal terminal({.command = {AGENDOR9_BINARY},
                          .directory = directory.path(),
                          .terminal_setup = c.style_before,
                          .answers_cursor_style = c.answers});
    ASSERT_TRUE(terminal.wait_for("ANIVERSARIOS", 10000)) << terminal.screen_text();
    terminal.type("\x1bx");  // Alt-X: leave without saving
    int status = terminal.wait_exit(10000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string& out = terminal.output();
    std::size_t leave = out.rfind("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    std::size_t put_back = out.rfind(c.put_back, leave);
    ASSERT_NE(put_back, std::string::npos);
    // Nothing changes the shape after it.
    EXPECT_EQ(out.find(" q", put_back + std::string_view(c.put_back).size()), std::string::npos);
    if (c.shape == 0) continue;
    EXPECT_EQ(terminal.screen().cursor_shape(), c.shape);
    EXPECT_EQ(terminal.screen().cursor_blinking(), c.blinking);
  }
}

}  // namespace
}  // namespace e2e
