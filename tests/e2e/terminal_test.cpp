// The program takes the terminal (alternate screen, keyboard modes, no autowrap, no cursor) and
// gives it back exactly, whichever way it ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/e2e/pty_terminal.hpp"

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
  char pattern[] = "/tmp/agendor9-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty keyboard protocol" : "xterm");
    PtyTerminal terminal(
        {.command = {AGENDOR9_BINARY}, .directory = pattern, .kitty_keyboard = kitty});
    ASSERT_TRUE(terminal.wait_for("ANIVERSARIOS", 10000)) << terminal.screen_text();
    terminal.type(kitty ? "\x1b[120;3u" : "\x1bx");  // Alt-X: leave without saving
    int status = terminal.wait_exit(10000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string& out = terminal.output();
    EXPECT_TRUE(
        in_order(out, {"\x1b[?1049h", "\x1b[>4;2m", "\x1b[?7l", "\x1b[?25l", "\x1b[?u\x1b[c"}));
    EXPECT_EQ(out.find("\x1b[>1u") != std::string::npos, kitty);
    EXPECT_EQ(out.find("\x1b[<u") != std::string::npos, kitty);
    EXPECT_TRUE(in_order(out, {"\x1b[>4m", "\x1b[?1036r", "\x1b[0 q", "\x1b[?25h", "\x1b[0m",
                               "\x1b[?7h", "\x1b[?1049l", "\x1b[c"}));
    EXPECT_FALSE(terminal.screen().alternate_screen());
    EXPECT_TRUE(terminal.screen().cursor_visible());
  }
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace e2e
