/*
 * Checks which lines KeepLine leaves out, first by direct calls with a fresh engine run's reject
 * list, then by comparing the main and complete output of a whole run.
 */
#include "engine/reject.h"

#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

namespace velnor {
namespace {

TEST(KeepLine, MatchesPatternsAtTheStartInCapitalsAndDeepQuotes) {
  testing::EngineRun run;
  // Marks count only in a first word with a blank after it: at level 4 "AB>>>> text" goes, while
  // "AB>>>>" alone has no such word and stays.
  const std::pair<std::string, bool> cases[] = {
      {"  * origin: Some BBS (1:2/3)", false},
      {"Visit us.  * Origin: later in the line", true},
      {"@MSGID: 1:2/3 12345678", false},
      {"   @PID: something", false},
      {"SEEN-BY: 1/2", true},
      {"SEEN!BY: 1/2", false},
      {"--- TerMail", true},
      {"-!- Tear line", false},
      {"... Tagline here", false},
      {"AB>>>> text", false},
      {"AB>>> text", true},
      {"AB>>>>", true},
      {"AB> text >>>> later words", true},
      {"", true},
      {"     ", true},
      {"ordinary text", true},
  };
  for (const auto& [line, kept] : cases)
    EXPECT_EQ(KeepLine(line, run.ctx.rejects, 4), kept) << "[" << line << "]";
}

TEST(KeepLine, PhazerOfZeroOrBelowRejectsEveryLineWithAFirstWord) {
  testing::EngineRun run;
  for (int phazer : {0, -2}) {
    EXPECT_FALSE(KeepLine("two words", run.ctx.rejects, phazer));
    // With no blank in the line its first word is taken as empty, which is tested before the
    // level.
    EXPECT_TRUE(KeepLine("oneword", run.ctx.rejects, phazer));
  }
}

TEST(KeepLine, EmptyPatternsMatchNothingAndThePostEditPassKeepsAll) {
  testing::EngineRun run;
  run.ctx.rejects.Resize(3);
  run.ctx.rejects[2] = "tear";
  EXPECT_TRUE(KeepLine("* Origin: no longer listed", run.ctx.rejects, 4));
  EXPECT_FALSE(KeepLine("TEARLINE", run.ctx.rejects, 4));
  EXPECT_FALSE(KeepLine("AB>>>>>> deep", run.ctx.rejects, 4));
  run.post_edit = true;
  run.Quoting("JQP").Lines({"TEARLINE", "AB>>>>>> deep"});
  run.End();
  EXPECT_EQ(run.Main(), run.Complete());
  // Two empty outputs would be equal too, so the comparison above needs this.
  EXPECT_FALSE(run.Main().empty());
}

}  // namespace
}  // namespace velnor
