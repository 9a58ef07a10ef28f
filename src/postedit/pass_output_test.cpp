/*
 * Checks what a pass shows and keeps while the engine runs: the author window, the warning, the
 * recipient and the progress bar. One PassOutput serves the engine as line sink and as event
 * receiver, so a header line or text given to the engine comes back as calls on that object. The
 * results are read from the fake kit's records.
 */
#include "postedit/pass_output.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_test_support.h"

namespace velnor {
namespace {

const std::string kHeader(kQuoteHeaderLine);

/// An engine writing through the pass's own output, as both passes do.
struct PassOutputTest : ::testing::Test {
  PassOutputTest() {
    run.hooks = &hooks;
    run.ctx.colours.WindowColour = 9;
    run.ctx.colours.WarningColour = 12;
  }
  Engine& engine() {
    // Built at the first call, so a test that changes the settings has to do so before it.
    if (!engine_)
      engine_.emplace(EngineSettingsOf(run.ctx.settings, run.ctx.rejects), run.ctx.options, false,
                      output, output, run.hooks);
    return *engine_;
  }
  void Flush(std::string text, int margin) { engine().Writer().Flush(text, margin, "", false, 0); }

  // The order counts: output refers to run.ctx, and the engine to run, hooks and output, so the
  // engine is made last and destroyed first.
  testing::EngineRun run;
  testing::FakeHeaderHooks hooks;
  PassOutput output{run.ctx};
  std::optional<Engine> engine_;
};

TEST_F(PassOutputTest, OrgFieldShowsTheAuthorAndTheInitials) {
  EXPECT_TRUE(engine().CheckHeaderLine("~ORG John Q Public", LineOrigin::kReply));
  EXPECT_TRUE(output.author_shown());
  EXPECT_TRUE(output.ShowsWindow());
  auto& kit = run.fp.kit;
  ASSERT_EQ(kit.open.size(), 1u);
  const auto& w = kit.open[0];
  EXPECT_EQ((std::vector<int>{w.top, w.left, w.height, w.width, w.colour, w.frame, w.shadow}),
            (std::vector<int>{19, 10, 4, 40, 9, 1, 0}));
  // Centred on column 30: the text starts at 30 - length div 2.
  std::string from = "Original from:  John Q Public";
  // Two blanks stand before the name because AuthorFound adds one and the author already begins
  // with one. The 29 characters start at column 30 - 14 = 16, which is index 15 of the row.
  EXPECT_EQ(kit.Row(20).substr(30 - from.size() / 2 - 1, from.size()), from);
  std::string with = "With initials: JQP";
  EXPECT_EQ(kit.Row(21).substr(30 - with.size() / 2 - 1, with.size()), with);
  EXPECT_EQ(kit.At(21, 30 - static_cast<int>(with.size()) / 2).attr, 9);
}

TEST_F(PassOutputTest, QuoteHeaderWithoutInitialsWarnsInABox) {
  EXPECT_TRUE(engine().CheckHeaderLine(kHeader, LineOrigin::kReply));
  EXPECT_EQ(run.fp.kit.reported,
            (std::vector<std::string>{"Error!  Quote style 2 header detected but no",
                                      "~ORG keyword found!  Person will have ## initials!",
                                      "Check the template settings, in accordance with the Velnor",
                                      "Documentation"}));
  ASSERT_FALSE(run.fp.kit.opened.empty());
  EXPECT_EQ(run.fp.kit.opened[0].colour, 12);
  // Centred on row 10, column 40: the four lines stand on rows 8 to 11.
  EXPECT_EQ(run.fp.kit.Row(8).substr(40 - 44 / 2 - 1, 44),
            "Error!  Quote style 2 header detected but no");
  EXPECT_EQ(run.fp.kit.Row(11).substr(40 - 13 / 2 - 1, 13), "Documentation");
}

TEST_F(PassOutputTest, TheRecipientIsKeptForTheFinish) {
  EXPECT_TRUE(engine().CheckHeaderLine("~TO Joe Bloggs ~FR Ann Other", LineOrigin::kReply));
  EXPECT_EQ(output.recipient(), "Joe Bloggs");
  EXPECT_TRUE(run.fp.kit.opened.empty());
}

TEST_F(PassOutputTest, TheBarFollowsTheReadPosition) {
  Flush("", 72);
  EXPECT_TRUE(run.fp.kit.progress.empty());
  std::string reply(1000, 'x');
  // The reply is 7 + 1002 = 1009 bytes, so the step is one byte, and the two reads, ending at 7
  // and 1009, set the bar once each.
  run.fp.fs.Put("TM.MSG", "short\r\n" + reply + "\r\n");
  ASSERT_TRUE(run.ctx.files.OpenRead(1, "TM.MSG"));
  std::string line;
  run.ctx.files.ReadLine(1, line);
  Flush("one two three", 8);  // two lines, one position
  run.ctx.files.ReadLine(1, line);
  Flush(line, 72);
  ASSERT_EQ(run.fp.kit.progress.size(), 2u);
  EXPECT_EQ(run.fp.kit.progress[0], 0);
  EXPECT_GT(run.fp.kit.progress[1], 0);
}

TEST_F(PassOutputTest, TheBarFollowsTheReadingOfALargeReply) {
  std::string reply;
  // A line takes 61 bytes and the reply 183000, so a thousandth of it is 183 bytes, or three
  // lines. That gives about 1000 settings at the most; the limit of 1100 leaves some room.
  for (int i = 0; i < 3000; ++i)
    reply += "a line of the reply that is wrapped once it reaches the end\r\n";
  run.fp.fs.Put("TM.MSG", reply);
  ASSERT_TRUE(run.ctx.files.OpenRead(1, "TM.MSG"));
  std::string line;
  while (run.ctx.files.ReadLine(1, line)) engine().Take(line);
  const auto& bar = run.fp.kit.progress;
  ASSERT_FALSE(bar.empty());
  EXPECT_LT(bar.size(), 1100u);  // a thousandth of the reply at a time, not every line
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GE(bar.back(), 99);
}

// The bar is set again when the reading goes back, though no line was read
// since the last one written.
TEST_F(PassOutputTest, TheBarGoesBackWithTheReading) {
  std::string reply;
  for (int i = 0; i < 100; ++i) reply += "line " + std::to_string(i) + "\r\n";
  run.fp.fs.Put("TM.MSG", reply);  // 890 bytes
  ASSERT_TRUE(run.ctx.files.OpenRead(1, "TM.MSG"));
  std::string line;
  for (int i = 0; i < 50; ++i) run.ctx.files.ReadLine(1, line);
  Flush("x", 72);
  // Seek and Rewind have to count as read moves, or LineWritten would return before it sees that
  // position 0 lies below the last one shown.
  run.ctx.files.Seek(1, 0);
  Flush("x", 72);
  while (run.ctx.files.ReadLine(1, line)) {
  }
  Flush("x", 72);
  run.ctx.files.Rewind(1);
  Flush("x", 72);
  EXPECT_EQ(run.fp.kit.progress, (std::vector<int>{43, 0, 86, 0}));
}

}  // namespace
}  // namespace velnor
