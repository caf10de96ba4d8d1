// kitty's notification sequence as the program writes it: title and body in two parts of one
// identifier, a title alone, and control characters that would break the sequence left out.
#include "platform/terminal/desktop_notification.hpp"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

TEST(DesktopNotification, KittysSequence) {
  EXPECT_EQ(osc99_notification(1, "En el d\u00eda de hoy", "Boda de Ana"),
            "\x1b]99;i=1:d=0:p=title;En el d\u00eda de hoy\x1b\\"
            "\x1b]99;i=1:p=body;Boda de Ana\x1b\\");
  EXPECT_EQ(osc99_notification(7, "Aviso", ""), "\x1b]99;i=7:p=title;Aviso\x1b\\");
  EXPECT_EQ(osc99_notification(2, "a\x1b\\b\x07", "c\x7f\r\nd;e"),
            "\x1b]99;i=2:d=0:p=title;a\\b\x1b\\\x1b]99;i=2:p=body;cd;e\x1b\\");
}

}  // namespace
}  // namespace platform::terminal
