#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/engine_test_support.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct EmitTest : ::testing::Test {
  /// Every line the writer's flush writes for the text.
  Lines Flush(std::string text, int margin, const std::string& prefix, int indent,
              bool rejected = false) {
    run.Writer().Flush(text, margin, prefix, rejected, indent);
    EXPECT_TRUE(text.empty());
    return run.Complete();
  }
  testing::EngineRun run;
};

TEST_F(EmitTest, FillsUpToTheMarginExactly) {
  // Width 9 - 3 - 1 = 5: "ab cd" is exactly 5 and fits.
  EXPECT_EQ(Flush("ab cd ef", 9, "JQ>", 1), (Lines{"JQ> ab cd", "JQ> ef"}));
}

TEST_F(EmitTest, PrefixesOfEveryShortLengthGoOutWhole) {
  Lines expected;
  for (size_t n = 0; n <= 20; ++n) {
    std::string prefix;
    for (size_t i = 0; i < n; ++i) prefix.push_back(static_cast<char>('A' + i));
    Flush("ab cd", 72, prefix, 1);
    expected.push_back(prefix + " ab cd");
  }
  EXPECT_EQ(run.Complete(), expected);
}

TEST_F(EmitTest, KeepsRunsOfBlanksAndDropsTrailingOnes) {
  EXPECT_EQ(Flush("a  b   c    d     ", 8, "", 0), (Lines{"a  b   c", "d"}));
}

TEST_F(EmitTest, LongWordsAreSplitAfterWidthLessOne) {
  std::string word = Repeat("x", 100);
  // Prefix "JP>", indent 1, margin 72: width 68, pieces of 67.
  EXPECT_EQ(Flush(word + " tail", 72, "JP>", 1),
            (Lines{"JP> " + word.substr(0, 67), "JP> " + word.substr(67) + " tail"}));
}

TEST_F(EmitTest, AWordOfExactlyTheWidthIsStillSplit) {
  EXPECT_EQ(Flush("abcde fg", 5, "", 0), (Lines{"abcd", "e fg"}));
  EXPECT_EQ(Flush("abcd", 5, "", 0).back(), "abcd");
}

TEST_F(EmitTest, ChompLongCutsOffTheLongWordOnly) {
  run.ctx.settings.ChompLong = true;
  EXPECT_EQ(Flush(Repeat("y", 100), 72, "JP>", 1), (Lines{"JP> " + Repeat("y", 67)}));
  EXPECT_EQ(Flush("abcdefgh  more text", 5, "", 0),
            (Lines{"JP> " + Repeat("y", 67), "abcd", "more", "text"}));
}

TEST(ChompLong, TheTextAfterACutWordStartsAtItsFirstWord) {
  const std::string x100 = Repeat("x", 100);
  const struct Case {
    bool chomp;
    int margin;
    int look_level;
    const char* initials;
    Lines lines;
    Lines main;
  } cases[] = {
      // One blank line before the deeper quote, with the word cut or split.
      {true,
       72,
       5,
       "JD",
       {"a " + x100, "JB> deeper"},
       {"JD> a", "JD> " + x100.substr(0, 67), "", "JB>> deeper"}},
      {false,
       72,
       5,
       "JD",
       {"a " + x100, "JB> deeper"},
       {"JD> a", "JD> " + x100.substr(0, 67), "JD> " + x100.substr(67), "", "JB>> deeper"}},
      // Width 6 cuts "forget"; the rest, "speed   message " with its
      // separator, is 16 characters: not written at the old indentation but
      // joined with the next line.
      {true,
       16,
       9,
       "MVD",
       {"      point   forget speed   message", "ok", ""},
       {"MVD>      point", "MVD>      forge", "MVD> speed", "MVD> message ok", ""}},
      // A cut word with only its separator after it leaves nothing behind.
      {true, 5, 5, "", {"xy abcdefgh", ""}, {"xy", "abcd", ""}},
  };
  for (const Case& c : cases) {
    testing::EngineRun run;
    run.ctx.settings.ChompLong = c.chomp;
    run.ctx.settings.Margin = run.ctx.settings.TemplateMargin = c.margin;
    run.ctx.settings.LookLevel = c.look_level;
    if (*c.initials) run.Quoting(c.initials);
    run.Lines(c.lines);
    EXPECT_EQ(run.Main(), c.main) << c.lines.front() << " chomp " << c.chomp;
  }
}

TEST_F(EmitTest, RejectedLinesGoToTheCompleteOutputOnlyButBlanksToBoth) {
  Flush("rejected text", 72, "AB>", 1, true);
  std::string blanks = "    ";
  run.Writer().Flush(blanks, 72, "AB>", true, 1);
  EXPECT_EQ(run.Main(), (Lines{""}));
  EXPECT_EQ(run.Complete(), (Lines{"AB> rejected text", ""}));
}

TEST_F(EmitTest, EmptyBufferWritesNothingAndEveryLineIsReported) {
  EXPECT_TRUE(Flush("", 72, "", 0).empty());
  EXPECT_EQ(run.events.lines_written, 0);
  Flush("one two three", 8, "", 0);
  EXPECT_EQ(run.events.lines_written, 2);
}

TEST_F(EmitTest, NoRoomToWrapWritesTheTextUnwrapped) {
  // Widths 1, 0 and below: the wrap still ends, nothing is lost.
  const std::pair<int, int> cases[] = {{5, 3}, {4, 3}, {3, 20}, {0, 0}, {-7, 2}};
  for (const auto& [margin, indent] : cases) {
    std::string buffer = "some words here";
    run.Writer().EmitLine(buffer, margin, ">", false, indent);
    EXPECT_TRUE(buffer.empty()) << margin << " " << indent;
    EXPECT_EQ(run.Complete().back(), ">" + std::string(indent, ' ') + "some words here");
  }
  // Width 2 wraps one character of a long word per line.
  EXPECT_EQ(Flush("abc", 3, ">", 0).size(), 8u);  // 5 lines above, then a, b, c
}

TEST_F(EmitTest, DrainWritesOnlyWhileTheBufferExceedsTheMargin) {
  std::string buffer = "aaaa bbbb cccc dddd eeee";
  run.Writer().Drain(buffer, 10, "", false, 0);
  EXPECT_EQ(buffer, "eeee");
  EXPECT_EQ(run.Complete(), (Lines{"aaaa bbbb", "cccc dddd"}));
  std::string blank_only = "   ";
  run.Writer().Drain(blank_only, -5, "", false, 0);  // ends, one blank line
  EXPECT_TRUE(blank_only.empty());
}

// A huge line is held once: what is left of it after its first output line
// moves into the buffer instead of being copied there, and the memory goes
// once it is written.
TEST(LongLines, MoveIntoTheBufferAndAreReleasedOnceWritten) {
  for (bool rewrap : {false, true}) {
    SCOPED_TRACE(rewrap ? "ReWrap" : "plain");
    testing::EngineRun run;
    run.Quoting("JQP");
    run.ctx.options.ReWrap = rewrap;
    std::string& buffer = run.State().LineBuffer;
    std::string line = Repeat("word ", 400000);
    const char* storage = line.data();
    run.engine().Take(line);
    EXPECT_EQ(buffer.data(), storage);
    run.Line("last");
    run.End();
    EXPECT_LT(buffer.capacity(), 64u * 1024);
    size_t words = 0;
    for (const std::string& out : run.Main()) {
      ASSERT_LE(out.size(), 72u);
      for (size_t at = out.find("word"); at != std::string::npos; at = out.find("word", at + 1))
        ++words;
    }
    EXPECT_EQ(words, 400000u);
    EXPECT_TRUE(run.Main().back().ends_with("word last"));
  }
}

}  // namespace
}  // namespace velnor
