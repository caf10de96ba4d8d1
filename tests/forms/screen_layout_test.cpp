// The layout check over declared screens: each must fit the display where it is declared, keep
// its elements inside its window and its fields apart. The program's screens are walked by the
// same check in their own tests (forms::layout_problem).
#include <gtest/gtest.h>

#include "forms/boxes.hpp"
#include "tests/forms/sample_screens.hpp"

namespace forms::testing {
namespace {

TEST(ScreenLayout, DeclaredScreensFit) {
  for (const Screen* screen : {&SAMPLE_FORM, &SAMPLE_GRID}) {
    SCOPED_TRACE(screen->name);
    EXPECT_EQ(layout_problem(*screen), "");
  }
}

TEST(ScreenLayout, BoxesLieBelowTheBlankTopRows) {
  // Strictly greater, because the row numbered kBlankTopRows is itself still one of the blank
  // ones.
  for (const Window& box : {kStopBox, kHelpMessage, kHelpWindow})
    EXPECT_GT(box.top, platform::kBlankTopRows);
  EXPECT_GT(kMessageBoxRow, platform::kBlankTopRows);
}

// An element lies on display row top + row - 1. With top 3, a label on row 1 is on row 3 and is
// allowed; with top 2 it is on row 2 and is named. Clearing counts as well: colour 0x07 may run
// over the top rows, 0x17, 0x87 and 0x30 may not, and neither may the colour taken over from the
// screen before, as that is not known here.
TEST(ScreenLayout, WhatAScreenWritesOnTheBlankTopRowsIsNamed) {
  static constexpr Element kLabelOnRow1[] = {{.kind = Kind::LABEL, .row = 1, .text = "x"}};
  static constexpr Element kLabelOnRow3[] = {{.kind = Kind::LABEL, .row = 3, .text = "x"}};
  // Same place and size as kShadow below, but with flags 0x0011 and no colour it must pass, while
  // kShadow is reported.
  static constexpr Element kUntouched[] = {
      {.kind = Kind::AREA, .flags = 0x0011, .row = 1, .rows = 2, .columns = 5}};
  static constexpr Element kShadow[] = {
      {.kind = Kind::AREA, .flags = 0x0010, .row = 1, .colour = 0x08, .rows = 2, .columns = 5}};
  // The label comes on rows 1, 2 and 3 of its window. With top 3 these are display rows 3 to 5,
  // which is allowed; in GROUPED, which declares no top, the label is named as element 2, not the
  // group that repeats it.
  static constexpr Element kGroupDown[] = {
      {.kind = Kind::REPEAT_GROUP, .row = 1, .column = 1, .down = 3, .across = 1, .row_step = 1},
      {.kind = Kind::LABEL, .row = 1, .text = "x", .group = 0}};
  const struct {
    Screen screen;
    const char* problem;
  } cases[] = {
      {{.name = "LOW",
        .colour = 0x4F,
        .rows = 5,
        .columns = 10,
        .top = 3,
        .left = 1,
        .elements = kLabelOnRow1},
       ""},
      {{.name = "BLACK",
        .colour = 0x07,
        .rows = 5,
        .columns = 10,
        .top = 2,
        .left = 1,
        .elements = kLabelOnRow3},
       ""},
      {{.name = "HOLD", .flags = 0x0010}, ""},
      {{.name = "KEPT",
        .flags = 0x0010,
        .rows = 5,
        .columns = 10,
        .top = 1,
        .left = 1,
        .elements = kUntouched},
       ""},
      {{.name = "BLUE", .colour = 0x17, .rows = 5, .columns = 10, .top = 2, .left = 1},
       "BLUE: cleared over the top rows in a colour"},
      {{.name = "BLINK", .colour = 0x87, .rows = 5, .columns = 10, .top = 1, .left = 1},
       "BLINK: cleared over the top rows in a colour"},
      {{.name = "WHOLE", .colour = 0x30}, "WHOLE: cleared over the top rows in a colour"},
      {{.name = "BENEATH", .flags = 0x0001, .rows = 5, .columns = 10, .top = 1, .left = 1},
       "BENEATH: cleared over the top rows in the colour of the screen before"},
      {{.name = "LABEL", .rows = 5, .columns = 10, .top = 2, .left = 1, .elements = kLabelOnRow1},
       "LABEL element 1: it writes on the top rows"},
      {{.name = "SHADOW",
        .flags = 0x0010,
        .rows = 5,
        .columns = 10,
        .top = 2,
        .left = 1,
        .elements = kShadow},
       "SHADOW element 1: it writes on the top rows"},
      {{.name = "GROUP",
        .flags = 0x0010,
        .rows = 5,
        .columns = 10,
        .top = 3,
        .left = 1,
        .elements = kGroupDown},
       ""},
      {{.name = "GROUPED", .flags = 0x0010, .elements = kGroupDown},
       "GROUPED element 2: it writes on the top rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.name);
    EXPECT_EQ(top_rows_problem(c.screen), c.problem);
  }
}

TEST(ScreenLayout, FaultsAreNamed) {
  // Eight letters from column 8 reach column 15, in a window 10 wide.
  static constexpr Element kOutside[] = {
      {.kind = Kind::LABEL, .row = 3, .column = 8, .text = "too long"}};
  // The entry field covers columns 1 to 5 and the point field 5 and 6: one shared column is
  // enough.
  static constexpr Element kOverlap[] = {
      {.kind = Kind::ENTRY_FIELD, .row = 1, .column = 1, .picture = values::text_picture(5)},
      {.kind = Kind::POINT_FIELD, .row = 1, .column = 5, .rows = 1, .columns = 2}};
  // The first copy fits, but the third starts at column 1 + 2 * 5 = 11, past the window's 10, so
  // the check has to follow the copies.
  static constexpr Element kGroupOutside[] = {
      {.kind = Kind::REPEAT_GROUP, .down = 2, .across = 3, .row_step = 1, .column_step = 5},
      {.kind = Kind::LABEL, .row = 1, .column = 1, .text = "ab", .group = 0}};
  // Group 0 is the label itself, so the number is in range but the kind is wrong.
  static constexpr Element kNoGroupThere[] = {{.kind = Kind::LABEL, .text = "x", .group = 0}};
  // After \xFF come the character c and then no count. The literal is split because c is a hex
  // digit and would otherwise be read as part of the escape.
  static constexpr Element kCutRun[] = {{.kind = Kind::LABEL,
                                         .flags = 0x0080,
                                         .text = "ab\xFF"
                                                 "c"}};
  const struct {
    Screen screen;
    const char* problem;
  } cases[] = {
      {{.name = "LOW", .rows = 5, .columns = 10, .top = 22, .left = 1},
       "LOW: the window does not fit where it is declared"},
      {{.name = "NOWHERE", .rows = 5, .columns = 10}, "NOWHERE: the window does not fit"},
      {{.name = "OUT", .rows = 3, .columns = 10, .top = 1, .left = 1, .elements = kOutside},
       "OUT element 1: it reaches outside the window"},
      {{.name = "BOTH", .rows = 3, .columns = 10, .top = 1, .left = 1, .elements = kOverlap},
       "BOTH element 2: it overlaps another field"},
      {{.name = "CELLS", .rows = 3, .columns = 10, .top = 1, .left = 1, .elements = kGroupOutside},
       "CELLS element 2: it reaches outside the window"},
      {{.name = "GROUP", .elements = kNoGroupThere},
       "GROUP element 1: its group is not a REPEAT_GROUP"},
      {{.name = "RUN", .elements = kCutRun}, "RUN element 1: a run-length code is cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.name);
    // Compares just the beginning, as long as the expected text, so a message may go on with
    // details. An empty expectation would match any answer, so this table must not hold one; a
    // screen without faults belongs in DeclaredScreensFit.
    EXPECT_EQ(layout_problem(c.screen).substr(0, std::string_view(c.problem).size()), c.problem);
  }
}

}  // namespace
}  // namespace forms::testing
