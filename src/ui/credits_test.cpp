#include "ui/credits.h"

#include <gtest/gtest.h>

#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

TEST(CreditsTest, BannerOfInitialsInABorderOfStarsUntilAKey) {
  ScreenFixture f;
  f.kit->PrintAt(5, 1, std::string(80, '\xB1'), 8);
  const platform::Cells before = f.kit->screen().cells();
  f.Keys({'x', 13});
  f.terminal->polls_before_key = 2;  // three passes
  ShowCredits(*f.ctx);
  ASSERT_EQ(f.log.key_waits, 1);  // only the key that ended it was read
  EXPECT_EQ(f.terminal->keys.size(), 1u);
  // The window: row 5, column 10, 17 by 43, double frame, shadow to the left.
  EXPECT_EQ(f.AtKey(0, 5, 10), (platform::Cell{0xC9, 14}));
  EXPECT_EQ(f.AtKey(0, 21, 52).ch, 0xBC);
  EXPECT_EQ(f.AtKey(0, 22, 8).attr, 0);
  EXPECT_EQ(f.AtKey(0, 5, 53).ch, 0xB1);  // nothing to the right
  // Every banner cell was drawn: the border rows and columns are stars.
  EXPECT_EQ(f.TextAtKey(0, 6, 11, 50), std::string(40, '*'));
  EXPECT_EQ(f.TextAtKey(0, 19, 11, 50), std::string(40, '*'));
  int letters = 0;
  for (int r = 7; r <= 18; ++r) {
    EXPECT_EQ(f.AtKey(0, r, 11).ch, '*');
    EXPECT_EQ(f.AtKey(0, r, 50).ch, '*');
    for (int c = 12; c <= 49; ++c) {
      unsigned char ch = f.AtKey(0, r, c).ch;
      EXPECT_TRUE(ch == ' ' || ch == 'V' || ch == '2') << r << "," << c;
      letters += ch != ' ';
    }
  }
  EXPECT_GT(letters, 40);
  for (int c = 11; c <= 50; ++c) {
    int colour = f.AtKey(0, 6, c).attr;
    EXPECT_TRUE(colour >= 1 && colour <= 15) << colour;
  }
  // The first pass pauses as it reveals; later passes only between passes.
  EXPECT_EQ(f.log.paused_ms, 560 / 8 + 2 * 10);
  EXPECT_EQ(f.kit->screen().cells(), before);
}

TEST(CreditsTest, CreditsLineScrollsInFromTheRight) {
  std::string text = CreditsText();
  EXPECT_EQ(text.size(), 239u);
  EXPECT_EQ(text.find_first_not_of(' '), 48u);

  ScreenFixture f;
  f.fp.clock.seconds = 100.0;  // the clock stands still: one step of scrolling
  f.Keys({'x'});
  ShowCredits(*f.ctx);
  EXPECT_EQ(f.TextAtKey(0, 20, 11, 50), text.substr(1, 40));
}

TEST(CreditsTest, HeadlessEndsAfterOnePass) {
  ScreenFixture f(false);
  ShowCredits(*f.ctx);
  EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
}

}  // namespace
}  // namespace velnor
