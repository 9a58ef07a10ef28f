#include "engine/header_line.h"

#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

namespace velnor {
namespace {

const std::string kHeader(kQuoteHeaderLine);

TEST(InitialsOf, TakesWordStartsOrTheFirstTwoCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {" John Q Public", "JQP"},
      {" mary-ann van dyke", "MVD"},
      {"Sysop", "Sy"},
      {"john", "jo"},
      {"", ""},
      {" Sysop", "Sy"},
      {" Sysop  ", "Sy"},
      {"Ann  Other ", "AO"},
      {"   ", ""},
      {"x", "x"},
  };
  for (const auto& [name, initials] : cases) EXPECT_EQ(InitialsOf(name), initials) << name;
}

struct HeaderTest : ::testing::Test {
  HeaderTest() {
    run.ctx.hooks = &hooks;
    run.ctx.colours.WindowColour = 9;
    run.ctx.colours.WarningColour = 12;
  }
  bool Check(const std::string& line) {
    return CheckHeaderLine(run.ctx, line, run.ctx.engine.QuoteInitials, run.ctx.engine.InQuote);
  }
  testing::EngineRun run;
  testing::FakeHeaderHooks hooks;
};

TEST_F(HeaderTest, OrgFieldShowsTheAuthorAndSetsTheInitials) {
  EXPECT_TRUE(Check("~ORG John Q Public"));
  EXPECT_EQ(run.ctx.engine.QuoteInitials, "JQP");
  EXPECT_TRUE(run.ctx.flags.OrgWindowOpen);
  auto& kit = run.fp.kit;
  ASSERT_EQ(kit.open.size(), 1u);
  const auto& w = kit.open[0];
  EXPECT_EQ((std::vector<int>{w.top, w.left, w.height, w.width, w.colour, w.frame, w.shadow}),
            (std::vector<int>{19, 10, 4, 40, 9, 1, 0}));
  // Centred on column 30: the text starts at 30 - length div 2.
  std::string from = "Original from:  John Q Public";
  EXPECT_EQ(kit.Row(20).substr(30 - from.size() / 2 - 1, from.size()), from);
  std::string with = "With initials: JQP";
  EXPECT_EQ(kit.Row(21).substr(30 - with.size() / 2 - 1, with.size()), with);
  EXPECT_EQ(kit.At(21, 30 - static_cast<int>(with.size()) / 2).attr, 9);
}

TEST_F(HeaderTest, QuoteHeaderLinesToggleTheBlockAndOnlyExactOnesCount) {
  run.ctx.engine.QuoteInitials = "JQP";
  run.ctx.flags.QuoteHeaderMissing = true;
  EXPECT_FALSE(Check(kHeader + " "));
  EXPECT_FALSE(Check(" " + kHeader));
  EXPECT_FALSE(run.ctx.engine.InQuote);
  EXPECT_TRUE(run.ctx.flags.QuoteHeaderMissing);
  for (bool expected : {true, false, true}) {
    EXPECT_TRUE(Check(kHeader));
    EXPECT_EQ(run.ctx.engine.InQuote, expected);
  }
  EXPECT_FALSE(run.ctx.flags.QuoteHeaderMissing);
  EXPECT_TRUE(run.fp.kit.opened.empty());
}

TEST_F(HeaderTest, QuoteHeaderWithoutInitialsWarnsAndUsesHashes) {
  EXPECT_TRUE(Check(kHeader));
  EXPECT_EQ(run.ctx.engine.QuoteInitials, "##");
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
  EXPECT_TRUE(Check(kHeader));  // leaving the block: no second box
  EXPECT_EQ(run.fp.kit.reported.size(), 4u);
}

TEST_F(HeaderTest, ToLineNamesTheRecipientOutsideTheReceivedText) {
  const std::pair<std::string, std::string> cases[] = {
      {"~TO Joe Bloggs ~FR Ann Other", "Joe Bloggs"},
      {"~TO   Jane Doe  ", "Jane Doe"},
      {"~TO", ""},
      {"~TOJoe~F", "Joe"},
  };
  for (const auto& [line, name] : cases) {
    EXPECT_TRUE(Check(line));
    EXPECT_EQ(run.ctx.flags.ToName, name) << line;
  }
  // In the quoted block, or between the reply's quote header lines, it is a
  // line of the received message.
  run.ctx.engine.InQuote = true;
  EXPECT_FALSE(Check("~TO Inside Block"));
  run.ctx.engine.InQuote = false;
  run.ctx.engine.QuoteHeaderLines = 3;
  run.ctx.engine.QuoteHeadersMet = 2;
  EXPECT_FALSE(Check("~TOTAL cost: 8.70"));
  EXPECT_EQ(run.ctx.flags.ToName, "Joe");
}

TEST_F(HeaderTest, TheReplysFirstAndLastQuoteHeaderLinesBoundTheBlock) {
  // How many header lines the reply holds, and what each one does in turn:
  // enters (1), leaves (0) or is text (-1).
  const std::pair<int, std::vector<int>> cases[] = {
      {1, {1}},       {2, {1, 0}}, {3, {1, -1, 0}}, {5, {1, -1, -1, -1, 0}},
      {0, {1, 0, 1}},  // not counted: each one switches
  };
  for (const auto& [count, steps] : cases) {
    SCOPED_TRACE(count);
    run.ctx.engine = EngineState{};
    run.ctx.engine.QuoteInitials = "JQP";
    run.ctx.engine.QuoteHeaderLines = count;
    for (int step : steps) {
      const bool before = run.ctx.engine.InQuote;
      EXPECT_EQ(Check(kHeader), step >= 0);
      EXPECT_EQ(run.ctx.engine.InQuote, step < 0 ? before : step == 1);
    }
  }
  // A header line of an inserted file switches, and counts for nothing.
  run.ctx.engine = EngineState{};
  run.ctx.engine.QuoteHeaderLines = 2;
  run.ctx.templ.CurrentInput = 4;
  EXPECT_TRUE(Check(kHeader));
  EXPECT_TRUE(run.ctx.engine.InQuote);
  EXPECT_EQ(run.ctx.engine.QuoteHeadersMet, 0);
}

TEST_F(HeaderTest, HeaderFieldsAreNotReadInsideTheBlockNorInThePostEditPass) {
  run.ctx.engine.InQuote = true;
  EXPECT_FALSE(Check("~ORG Someone Else"));
  EXPECT_EQ(hooks.parsed, 0);
  run.ctx.engine.InQuote = false;
  run.ctx.engine.PostEditPass = true;
  EXPECT_FALSE(Check("~ORG Someone Else"));
  EXPECT_FALSE(Check("~TO Joe"));
  EXPECT_FALSE(Check(kHeader));
  EXPECT_EQ(hooks.parsed, 0);
  EXPECT_FALSE(run.ctx.engine.InQuote);
}

TEST_F(HeaderTest, WithoutHooksNoHeaderFieldIsConsumed) {
  run.ctx.hooks = nullptr;
  EXPECT_FALSE(Check("~ORG John Q Public"));
  EXPECT_TRUE(run.ctx.engine.QuoteInitials.empty());
}

}  // namespace
}  // namespace velnor
