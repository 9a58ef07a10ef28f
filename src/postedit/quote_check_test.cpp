/*
 * Tests the quote check from its arithmetic up to the drawn screen. The counting and rounding
 * functions are called directly with small tables; CheckQuoteShare runs on fake devices with
 * scripted keys, where its result, `edited`, RE_EDIT and the recorded window calls show which
 * answer was taken. The last test repeats the warning on a screen fixture to check positions and
 * colours.
 */
#include "postedit/quote_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fakes/fake_platform.h"
#include "platform/keyboard.h"
#include "ui/dialogs.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::kDown;
using platform::kEnter;

/// A reply of `quoted` quoted lines among `total` lines of text.
std::string Reply(int quoted, int total) {
  std::string reply;
  // The ">" is the fourth character, inside the LookLevel of 5 that the tests of CheckQuoteShare
  // set.
  for (int i = 0; i < total; ++i) reply += i < quoted ? "JQP> quoted\r\n" : "own words\r\n";
  return reply;
}

// Each case starts from a zero count, so the totals show what the one line added. A line with a
// mark is never blank and so counts in both, which keeps the share at 100 percent or less.
TEST(QuoteCount, CountsTextLinesAndLinesWithAMarkNearTheirStart) {
  struct Case {
    std::string line;
    int look_level;
    QuoteCount count;
  } cases[] = {
      {"", 5, {0, 0}},
      {"     ", 5, {0, 0}},  // only blanks are blank
      {"\t", 5, {1, 0}},     // a tab is not
      {"JQP> text", 5, {1, 1}},
      {"ab>", 5, {1, 1}},           // shorter than the look level
      {"    > text", 5, {1, 1}},    // ">" is the fifth character
      {"      > text", 5, {1, 0}},  // six blanks, then ">"
      {"text > more", 5, {1, 0}},
      {"> text", 0, {1, 0}},   // 0 looks at nothing
      {"> text", -3, {1, 0}},  // and so does a negative level
      {"x>", 2, {1, 1}},
  };
  for (const Case& c : cases) {
    QuoteCount count;
    CountQuoteLine(count, c.line, c.look_level);
    EXPECT_EQ(count.total, c.count.total) << c.line << " / " << c.look_level;
    EXPECT_EQ(count.quoted, c.count.quoted) << c.line << " / " << c.look_level;
  }
}

// The division drops the remainder: 2 of 3 is 2000 / 3 = 666 tenths, written 66.6. A zero tenth is
// left out, so 1 of 2 is "50", and 1 of 1000 gives a single tenth.
TEST(QuoteCount, TheShareIsRoundedDownToTenths) {
  struct Case {
    int quoted, total;
    std::string percent;
  } cases[] = {{1, 2, "50"},  {49, 100, "49"}, {2, 3, "66.6"},  {1, 3, "33.3"},
               {3, 3, "100"}, {0, 7, "0"},     {1, 1000, "0.1"}};
  for (const Case& c : cases)
    EXPECT_EQ(PercentText(QuoteShareTenths({c.total, c.quoted})), c.percent)
        << c.quoted << " of " << c.total;
  EXPECT_EQ(QuoteShareTenths({0, 0}), 0);
}

// Gives CheckQuoteShare a context on fake devices and a limit of 50 percent. Warns() queues the
// answer "No", so a warning neither ends the run nor changes `edited`, and a test can call it
// repeatedly.
class QuoteCheck : public ::testing::Test {
 protected:
  QuoteCheck() {
    ctx.settings.TerMailFile = "TM.MSG";
    ctx.settings.LookLevel = 5;
    ctx.settings.MaxQuote = 50;
    ctx.colours = kColourDisplay;
  }
  /// Checks `reply` and tells whether the warning was shown.
  bool Warns(const std::string& reply) {
    fp.fs.Put("TM.MSG", reply);
    fp.kit.keys = {kDown, kEnter};  // "No"
    // Windows from an earlier call would otherwise count as a warning for this one.
    fp.kit.opened.clear();
    bool edited = true;
    EXPECT_FALSE(CheckQuoteShare(ctx, edited));
    EXPECT_TRUE(edited);
    return !fp.kit.opened.empty();
  }
  // ctx is built from fp.platform, so fp must be declared first: members are initialised in the
  // order of declaration.
  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
};

// Reaching the limit is enough to warn. 49 of 100 is 490 tenths, under 500; 2 of 3 is 666, above
// the 660 of a limit of 66 but under the 670 of 67.
TEST_F(QuoteCheck, WarnsFromTheLimitOn) {
  struct Case {
    int quoted, total, max_quote;
    bool warns;
  } cases[] = {
      {1, 2, 50, true},  {49, 100, 50, false}, {2, 3, 66, true},
      {2, 3, 67, false}, {0, 4, 1, false},     {4, 4, 100, true},
  };
  for (const Case& c : cases) {
    ctx.settings.MaxQuote = c.max_quote;
    EXPECT_EQ(Warns(Reply(c.quoted, c.total)), c.warns)
        << c.quoted << " of " << c.total << " at " << c.max_quote;
  }
  // Blank lines and lines of blanks count for nothing; nothing to judge in
  // a reply without text.
  ctx.settings.MaxQuote = 50;
  EXPECT_FALSE(Warns("JQP> quoted\r\n\r\n   \r\nown\r\nwords\r\n"));
  // One quoted line of two is 500 tenths and warns. Counting the two blank lines would make it one
  // of four, 250, and hide the warning.
  EXPECT_TRUE(Warns("JQP> quoted\r\n\r\n   \r\nown\r\n"));
  EXPECT_FALSE(Warns(""));
  EXPECT_FALSE(Warns("\r\n   \r\n"));
}

// The draw is split into fifths: 0.1999 still gives 5, 0.2 already gives 6, and 0.9999 gives 9.
TEST_F(QuoteCheck, TheDrawnNumberOfModeratorsIsFiveToNine) {
  struct Case {
    double random;
    std::string number;
  } cases[] = {{0.0, "5"}, {0.1999, "5"}, {0.2, "6"}, {0.5, "7"}, {0.9999, "9"}};
  fp.clock.seconds = 43200.5;
  for (const Case& c : cases) {
    fp.random.values = {c.random};
    fp.random.next = 0;
    ASSERT_TRUE(Warns(Reply(1, 1)));
    std::string row = fp.kit.Row(7);
    // The number ends the second text row, so the last character that is not a blank is its digit.
    EXPECT_EQ(row.substr(row.find_last_not_of(' '), 1), c.number) << c.random;
  }
  EXPECT_EQ(fp.random.seeds, std::vector<double>(5, 43200.5));  // from the time of day
}

TEST_F(QuoteCheck, EachAnswerOfTheMenu) {
  const std::string reply = Reply(2, 3);
  struct Case {
    std::vector<int> keys;
    bool ends, edited, re_edit;
  } cases[] = {
      {{kEnter}, true, true, true},                    // Yes
      {{kDown, kEnter}, false, true, false},           // No
      {{kDown, kDown, kEnter}, false, false, false},   // Abort edit
      {{platform::kUp, kEnter}, false, false, false},  // up from Yes is Abort edit
  };
  for (const Case& c : cases) {
    fp.fs.Put("TM.MSG", reply);
    // The "Yes" case leaves a signal, which would make the later cases look as if they had written
    // one.
    fp.fs.Delete("RE_EDIT", nullptr);
    fp.kit.keys.assign(c.keys.begin(), c.keys.end());
    fp.kit.calls.clear();
    bool edited = true;
    auto end = CheckQuoteShare(ctx, edited);
    EXPECT_EQ(end.has_value(), c.ends);
    EXPECT_EQ(edited, c.edited);
    EXPECT_EQ(fp.fs.Exists("RE_EDIT"), c.re_edit);
    EXPECT_EQ(fp.fs.Get("TM.MSG"), reply);
    if (c.ends) {
      EXPECT_EQ(end->code, kExitOk);
      // The warning and the post-edit window closed, then the screen wiped.
      std::vector<std::string> tail(fp.kit.calls.end() - 5, fp.kit.calls.end());
      // CheckQuoteShare makes both closes; the three calls after them come from ExitProgram.
      EXPECT_EQ(tail, (std::vector<std::string>{"close", "close", "wipe", "clear", "shutdown"}));
    } else {
      EXPECT_EQ(fp.kit.calls.back(), "close");
    }
  }
}

TEST_F(QuoteCheck, YesEmptiesAnOldSignalAndReportsOneItCannotLeave) {
  fp.fs.Put("TM.MSG", Reply(1, 1));
  // Old content shows whether the file is made anew: the signal must end up empty.
  fp.fs.Put("RE_EDIT", "left over");
  bool edited = true;
  EXPECT_EQ(CheckQuoteShare(ctx, edited)->code, kExitOk);
  EXPECT_TRUE(fp.fs.Exists("RE_EDIT"));
  EXPECT_EQ(fp.fs.Get("RE_EDIT"), "");

  fp.fs.Delete("RE_EDIT", nullptr);
  fp.fs.Break("RE_EDIT", "Read-only file system");
  fp.kit.reported.clear();
  EXPECT_EQ(CheckQuoteShare(ctx, edited)->code, kExitFailure);
  // Headless, the warning's rows come first, then the box.
  EXPECT_EQ(
      fp.kit.reported,
      (std::vector<std::string>{
          "In the interests of fidonet safty, exposure to a message consisting",
          "of 100% quotes is considered dangerous by at least 5",
          "out of ten fidonet moderators.  The maximum safe dosage is 50%!",
          "Unable to create RE_EDIT", "Read-only file system", "", "TM.MSG is left as it was."}));
  EXPECT_EQ(fp.fs.Get("TM.MSG"), Reply(1, 1));
}

TEST_F(QuoteCheck, AMissingReplyEndsTheRun) {
  bool edited = true;
  auto end = CheckQuoteShare(ctx, edited);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->code, kExitFailure);
  EXPECT_EQ(fp.kit.reported, std::vector<std::string>{"Unable to locate file TM.MSG"});
}

// The fixture keeps the screen at each wait for a key: index 0 is before Down, with "Yes"
// highlighted, and index 1 before Enter, with "No" highlighted.
TEST(QuoteCheckScreen, TheWarningAndTheQuestionOnTheScreen) {
  ScreenFixture f;
  f.ctx->settings.TerMailFile = "TM.MSG";
  f.ctx->settings.LookLevel = 5;
  f.ctx->settings.MaxQuote = 50;
  f.fp.fs.Put("TM.MSG", Reply(2, 3));
  f.fp.clock.seconds = 32700;  // the first draw after seeding from it gives 7
  f.Keys({kDown, kEnter});
  DrawTitleScreen(*f.ctx);
  bool edited = true;
  EXPECT_FALSE(CheckQuoteShare(*f.ctx, edited));
  ASSERT_EQ(f.log.key_waits, 2);
  const int colour = f.ctx->colours.WindowColour;
  // The window: rows 5 to 9, columns 3 to 76.
  EXPECT_EQ(f.TextAtKey(0, 5, 3, 4), "\xDA\xC4");
  // The last row is 5 + 5 - 1 = 9 and the last column 3 + 74 - 1 = 76.
  EXPECT_EQ(f.TextAtKey(0, 9, 75, 76), "\xC4\xD9");
  EXPECT_EQ(f.AtKey(0, 5, 2).ch, 0xB1);
  const std::string row6 = "In the interests of fidonet safty, exposure to a message consisting";
  const std::string row7 = "of 66.6% quotes is considered dangerous by at least 7";
  const std::string row8 = "out of ten fidonet moderators.  The maximum safe dosage is 50%!";
  // 67 characters centred on column 40 start at 40 - 33 = 7 and end at 73.
  EXPECT_EQ(f.TextAtKey(0, 6, 7, 73), row6);
  EXPECT_EQ(f.TextAtKey(0, 7, 14, 66), row7);
  EXPECT_EQ(f.TextAtKey(0, 8, 9, 71), row8);
  EXPECT_EQ(f.TextAtKey(0, 8, 4, 8), "     ");
  EXPECT_EQ(f.AtKey(0, 7, 14).attr, colour);
  // The menu at row 16, column 55: title, separator, the three items.
  EXPECT_EQ(f.TextAtKey(0, 16, 55, 56), "\xC9\xCD");
  EXPECT_EQ(f.TextAtKey(0, 17, 58, 65), "Re-edit?");
  EXPECT_EQ(f.TextAtKey(0, 18, 55, 56), "\xC7\xC4");
  EXPECT_EQ(f.TextAtKey(0, 19, 61, 63), "Yes");
  EXPECT_EQ(f.AtKey(0, 19, 61).attr, f.ctx->colours.HighlightColour);
  EXPECT_EQ(f.TextAtKey(0, 20, 61, 62), "No");
  EXPECT_EQ(f.TextAtKey(1, 20, 61, 62), "No");
  EXPECT_EQ(f.AtKey(1, 20, 61).attr, f.ctx->colours.HighlightColour);
  EXPECT_EQ(f.TextAtKey(0, 21, 57, 66), "Abort edit");
  EXPECT_EQ(f.TextAtKey(0, 22, 55, 56), "\xC8\xCD");
  // The bell before the question; the warning closed after the answer.
  EXPECT_EQ(f.log.events.front(), "beep");
  EXPECT_EQ(f.log.beeps, 1);
  // Read after the check has returned: the background is back across the 53 columns the second row
  // had used, so closing the warning restored what was under it.
  EXPECT_EQ(f.Text(7, 14, 66), std::string(53, '\xB1'));
}

}  // namespace
}  // namespace velnor
