#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace velnor::platform {
namespace {

std::string RowText(const Screen& s, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out.push_back(static_cast<char>(s.At(row, c).ch));
  return out;
}

/// A screen whose every cell differs from its neighbours, so a restore that is
/// off by one cell shows.
Screen Patterned() {
  Screen s;
  for (int r = 1; r <= kScreenRows; ++r) {
    // Codes run from 33 to 122, so no cell is a space. A step right moves the code by 1 and a step
    // down by 7, modulo 90; row 1, column 1 gives 33 + 8 = 41.
    std::string text;
    for (int c = 1; c <= kScreenColumns; ++c)
      text.push_back(static_cast<char>(33 + (r * 7 + c) % 90));
    // The attributes run from 3 to 75, never 0, so a cell darkened to kShadowAttr always differs.
    s.PrintAt(r, 1, text, (r * 3) % 128);
  }
  return s;
}

// A cell holds one character: a letter with marks that compose to one shows
// as that (code page 437's byte where it has one); others keep their letter.
TEST(ScreenTest, TextClustersShowComposedWhereTheyCan) {
  struct Case {
    const char* utf8;
    Cell cell;
  } cases[] = {
      {"e\xCC\x81", Cell{0x82, 7}},                   // e + acute: é, in code page 437
      {"\xD0\xB5\xCC\x88", Cell{'?', 7, U'\u0451'}},  // е + diaeresis: ё
      {"q\xCC\x81", Cell{'q', 7}},                    // no such letter: q alone
      {"\xD0\xB6\xCC\x81", Cell{'?', 7, U'\u0436'}},  // nor here: ж alone
  };
  for (const Case& c : cases) {
    Screen s;
    s.PrintTextAt(3, 5, std::string(c.utf8) + "x", 7);
    EXPECT_EQ(s.At(3, 5), c.cell) << c.utf8;
    EXPECT_EQ(s.At(3, 6).ch, 'x') << c.utf8 << ": one column";
  }
}

TEST(ScreenTest, FramesUseTheirLineCharacters) {
  struct Case {
    int frame;
    std::string top, middle, bottom;
  } cases[] = {
      {kSingleFrame, "\xDA\xC4\xC4\xC4\xBF", "\xB3   \xB3", "\xC0\xC4\xC4\xC4\xD9"},
      {kDoubleFrame, "\xC9\xCD\xCD\xCD\xBB", "\xBA   \xBA", "\xC8\xCD\xCD\xCD\xBC"},
  };
  for (const Case& c : cases) {
    Screen s;
    ASSERT_EQ(s.OpenWindow(4, 10, 3, 5, 0x1E, c.frame, kNoShadow), 0);
    EXPECT_EQ(RowText(s, 4, 10, 14), c.top);
    EXPECT_EQ(RowText(s, 5, 10, 14), c.middle);
    EXPECT_EQ(RowText(s, 6, 10, 14), c.bottom);
    EXPECT_EQ(s.At(5, 12).attr, 0x1E);
    EXPECT_EQ(s.At(4, 15), Cell{});  // nothing beyond the window
  }
}

TEST(ScreenTest, ShadowsDarkenOneRowBelowAndTwoColumnsBeside) {
  // Window rows 5-7, columns 10-19.
  struct Case {
    int shadow;
    Rect side, below;
  } cases[] = {
      {kShadowRight, {6, 20, 8, 21}, {8, 12, 8, 19}},
      {kShadowLeft, {6, 8, 8, 9}, {8, 10, 8, 17}},
  };
  for (const Case& c : cases) {
    Screen s = Patterned();
    const Screen before = s;
    ASSERT_EQ(s.OpenWindow(5, 10, 3, 10, 0x17, kSingleFrame, c.shadow), 0);
    // The loops reach one cell past window and shadow on each side. They also cover the corners
    // left unshaded, such as row 5, columns 20-21 for a right shadow.
    for (int r = 4; r <= 9; ++r)
      for (int col = 7; col <= 22; ++col) {
        bool in_window = r >= 5 && r <= 7 && col >= 10 && col <= 19;
        bool in_shadow =
            (r >= c.side.top && r <= c.side.bottom && col >= c.side.left && col <= c.side.right) ||
            (r == c.below.top && col >= c.below.left && col <= c.below.right);
        if (in_window) continue;
        Cell expected = before.At(r, col);
        if (in_shadow) expected.attr = kShadowAttr;  // the character stays
        EXPECT_EQ(s.At(r, col), expected) << "shadow " << c.shadow << " at " << r << "," << col;
      }
  }
}

TEST(ScreenTest, ClosingRestoresExactlyWhatWasUnderWindowAndShadow) {
  Screen s = Patterned();
  const Cells original = s.cells();
  ASSERT_EQ(s.OpenWindow(3, 5, 10, 40, 0x1F, kDoubleFrame, kShadowRight), 0);
  const Cells with_first = s.cells();
  // Overlaps the first window in rows 8-12, columns 30-44, so its save holds part of that window.
  ASSERT_EQ(s.OpenWindow(8, 30, 10, 30, 0x4E, kSingleFrame, kShadowLeft), 0);
  s.PrintAt(9, 32, "inside", -1);
  s.CloseWindow();
  EXPECT_EQ(s.cells(), with_first);
  s.CloseWindow();
  EXPECT_EQ(s.cells(), original);
  s.CloseWindow();  // none open: nothing happens
  EXPECT_EQ(s.cells(), original);
}

TEST(ScreenTest, AShadowAtTheEdgeIsClippedAndStillRestored) {
  Screen s = Patterned();
  const Cells original = s.cells();
  // Rows 20-25, columns 70-80: the window just fits, and its shadow would lie wholly in row 26 and
  // columns 81-82.
  ASSERT_EQ(s.OpenWindow(20, 70, 6, 11, 0x1F, kSingleFrame, kShadowRight), 0);
  // The side shadow falls on columns -1 and 0 and is lost, but row 5 is still darkened in columns
  // 1-8.
  ASSERT_EQ(s.OpenWindow(1, 1, 4, 10, 0x1F, kSingleFrame, kShadowLeft), 0);
  s.CloseWindow();
  s.CloseWindow();
  EXPECT_EQ(s.cells(), original);
}

TEST(ScreenTest, AWindowThatDoesNotFitDrawsNothingAndKeepsItsPlaceOnTheStack) {
  // One reason each: top 0, left 0, last row 26, last column 81, and a height of one row, too low
  // for a frame.
  struct Case {
    int top, left, height, width;
  } cases[] = {{0, 10, 3, 10}, {5, 0, 3, 10}, {23, 10, 4, 10}, {5, 75, 3, 7}, {5, 5, 1, 10}};
  for (const Case& c : cases) {
    Screen s = Patterned();
    ASSERT_EQ(s.OpenWindow(2, 2, 5, 20, 0x1F, kSingleFrame, kNoShadow), 0);
    const Cells with_first = s.cells();
    EXPECT_NE(s.OpenWindow(c.top, c.left, c.height, c.width, 0x2F, kSingleFrame, kShadowRight), 0);
    EXPECT_EQ(s.cells(), with_first);
    // The caller's matching close must not take the window below with it.
    s.CloseWindow();
    EXPECT_EQ(s.cells(), with_first);
    EXPECT_EQ(s.OpenWindows(), 1);
  }
}

TEST(ScreenTest, StatusBarFillsTwoFifthsOfTheCellsPerPercent) {
  struct Case {
    // 37 percent gives 74 / 5 = 14 after rounding down; -5 and 250 are clamped to 0 and 100.
    int percent, filled;
  } cases[] = {{0, 0}, {37, 14}, {100, 40}, {-5, 0}, {250, 40}};
  for (const Case& c : cases) {
    Screen s;
    ASSERT_TRUE(s.OpenStatus("Processing file...", 9));
    s.SetStatus(c.percent);
    for (int i = 0; i < kStatusBarCells; ++i) {
      Cell cell = s.At(kStatusBarRow, kStatusBarColumn + i);
      EXPECT_EQ(cell.ch, i < c.filled ? 0xDB : 0xB0) << c.percent << "% cell " << i;
      EXPECT_EQ(cell.attr, 9);
    }
    // The cells on both sides of the bar, columns 19 and 60, must stay blank.
    EXPECT_EQ(s.At(kStatusBarRow, kStatusBarColumn - 1).ch, ' ');
    EXPECT_EQ(s.At(kStatusBarRow, kStatusBarColumn + kStatusBarCells).ch, ' ');
  }
}

TEST(ScreenTest, StatusBoxSitsInTheMiddleWithItsMessageOnTheSecondRow) {
  Screen s = Patterned();
  const Cells original = s.cells();
  ASSERT_TRUE(s.OpenStatus("Processing file...", 9));
  EXPECT_EQ(s.At(10, 15).ch, 0xDA);
  EXPECT_EQ(s.At(15, 64).ch, 0xD9);
  // 18 characters centred in columns 15 to 64: from column 40 - 9.
  EXPECT_EQ(RowText(s, 11, 31, 48), "Processing file...");
  EXPECT_EQ(s.At(11, 30).ch, ' ');
  // A second open is ignored: the first message stays.
  EXPECT_FALSE(s.OpenStatus("Attaching file X", 12));
  EXPECT_EQ(RowText(s, 11, 31, 48), "Processing file...");
  s.SetStatus(50);
  s.CloseStatus();
  EXPECT_EQ(s.cells(), original);
  EXPECT_FALSE(s.SetStatus(60));  // closed: nothing to set
  EXPECT_EQ(s.cells(), original);
}

TEST(ScreenTest, StatusBoxOutlivesTheWindowStackAndRedrawsItsBarAfterAClear) {
  Screen s;
  ASSERT_TRUE(s.OpenStatus("Processing file...", 9));
  s.SetStatus(50);
  s.CloseWindow();  // a restart closes windows; the status box is not one of them
  EXPECT_TRUE(s.StatusOpen());
  s.Clear();
  EXPECT_FALSE(s.OpenStatus("Processing file...", 9));
  // Clear set status_.filled to -1, so 20 cells count as a change; the last call of the test finds
  // 20 remembered and draws nothing.
  EXPECT_TRUE(s.SetStatus(50));  // same percent, but the bar was wiped
  EXPECT_EQ(s.At(kStatusBarRow, kStatusBarColumn).ch, 0xDB);
  EXPECT_EQ(s.At(11, 31).ch, ' ');  // only the bar comes back
  EXPECT_FALSE(s.SetStatus(50));
}

TEST(ScreenTest, AWindowOverTheBarStaysOnTopAndTheBarIsRightOnceItCloses) {
  Screen s;
  ASSERT_TRUE(s.OpenStatus("Processing file...", 9));
  s.SetStatus(50);
  // Covers rows 12-15, columns 10-69, and so the whole bar.
  ASSERT_EQ(s.OpenWindow(12, 10, 4, 60, 0x1F, kDoubleFrame, kNoShadow), 0);
  // The remembered count is still 20, as DrawBox does not reset it, so the bar is not drawn
  // through the window.
  EXPECT_FALSE(s.SetStatus(50));
  EXPECT_EQ(s.At(kStatusBarRow, kStatusBarColumn), (Cell{' ', 0x1F}));
  s.SetStatus(75);  // the bar moved while the window was open
  // Puts back the bar saved with 20 cells and forgets the count of 30, so the same 75 percent
  // draws again.
  s.CloseWindow();
  EXPECT_TRUE(s.SetStatus(75));
  EXPECT_EQ(s.At(kStatusBarRow, kStatusBarColumn + 29).ch, 0xDB);
  EXPECT_EQ(s.At(kStatusBarRow, kStatusBarColumn + 30).ch, 0xB0);
}

TEST(ScreenTest, PrintAtClipsAndANegativeAttributeKeepsTheScreens) {
  Screen s;
  s.PrintAt(3, 1, "abc", 0x1E);
  s.PrintAt(3, 2, "XY", -1);
  EXPECT_EQ(s.At(3, 1), (Cell{'a', 0x1E}));
  EXPECT_EQ(s.At(3, 2), (Cell{'X', 0x1E}));
  EXPECT_EQ(s.At(3, 3), (Cell{'Y', 0x1E}));

  s.PrintAt(4, 78, "12345", 0x20);
  EXPECT_EQ(RowText(s, 4, 78, 80), "123");
  EXPECT_EQ(s.At(5, 1), Cell{});  // no wrap onto the next row
  // Three characters fall on columns -2, -1 and 0, so d is the first one shown.
  s.PrintAt(6, -2, "abcdef", 0x20);
  EXPECT_EQ(RowText(s, 6, 1, 4), "def ");
  s.PrintAt(0, 1, "x", 0x20);
  s.PrintAt(26, 1, "x", 0x20);
  s.PrintAt(7, 1, std::string(100000, 'z'), 0x20);  // a huge text costs only the row
  EXPECT_EQ(s.At(7, 80).ch, 'z');
}

TEST(ScreenTest, ScrollInMovesTheRectangleUpAndWritesTheLastRow) {
  Screen s = Patterned();
  const Screen before = s;
  Rect r{9, 6, 11, 15};
  // The rectangle is ten columns wide, so only the first ten characters fit.
  s.ScrollIn(r, "first line that is too long", 0x07);
  EXPECT_EQ(RowText(s, 9, 6, 15), RowText(before, 10, 6, 15));
  EXPECT_EQ(RowText(s, 10, 6, 15), RowText(before, 11, 6, 15));
  EXPECT_EQ(RowText(s, 11, 6, 15), "first line");
  s.ScrollIn(r, "two", 0x07);
  EXPECT_EQ(RowText(s, 10, 6, 15), "first line");
  EXPECT_EQ(RowText(s, 11, 6, 15), "two       ");
  // Columns 5 and 16 border the rectangle and must not move with it.
  EXPECT_EQ(s.At(11, 5), before.At(11, 5));
  EXPECT_EQ(s.At(11, 16), before.At(11, 16));
}

}  // namespace
}  // namespace velnor::platform
