/*
 * Checks how initials are formed and which lines the engine consumes as header lines. Most tests
 * feed single lines to CheckHeaderLine through a fixture with fake hooks, then read the engine
 * state and the recorded events. Several set the state directly to start in the middle of a reply.
 * The last two build their own run, for the post-edit pass and for an engine without hooks.
 */
#include "engine/header_line.h"

#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

namespace velnor {
namespace {

const std::string kHeader(kQuoteHeaderLine);

// Only blanks part words, so "mary-ann" gives one letter. A single word keeps its case, and a name
// of blanks alone gives no initials.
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
  // The hooks must be in place before the first call of engine(), which builds the engine with the
  // pointer it finds then.
  HeaderTest() { run.hooks = &hooks; }
  bool Check(const std::string& line) {
    return run.engine().CheckHeaderLine(line, LineOrigin::kReply);
  }
  EngineState& state() { return run.State(); }
  testing::EngineRun run;
  testing::FakeHeaderHooks hooks;
};

TEST_F(HeaderTest, OrgFieldReportsTheAuthorAndSetsTheInitials) {
  EXPECT_TRUE(Check("~ORG John Q Public"));
  EXPECT_EQ(state().QuoteInitials, "JQP");
  // The fake hook cuts four characters off "~ORG", so the reported author keeps its leading blank
  // while the initials ignore it.
  EXPECT_EQ(run.events.authors, std::vector<std::string>{" John Q Public/JQP"});
}

// No header lines are expected here, so each exact one switches the block. A blank before or after
// the line makes it text.
TEST_F(HeaderTest, QuoteHeaderLinesToggleTheBlockAndOnlyExactOnesCount) {
  state().QuoteInitials = "JQP";
  EXPECT_FALSE(Check(kHeader + " "));
  EXPECT_FALSE(Check(" " + kHeader));
  EXPECT_FALSE(state().InQuote);
  EXPECT_FALSE(run.engine().QuoteHeaderSeen());
  for (bool expected : {true, false, true}) {
    EXPECT_TRUE(Check(kHeader));
    EXPECT_EQ(state().InQuote, expected);
  }
  EXPECT_TRUE(run.engine().QuoteHeaderSeen());
  EXPECT_EQ(run.events.initials_missing, 0);
}

// The "##" stored at the first line is no longer empty at the second, which is why the event count
// stays at 1.
TEST_F(HeaderTest, QuoteHeaderWithoutInitialsWarnsOnceAndUsesHashes) {
  EXPECT_TRUE(Check(kHeader));
  EXPECT_EQ(state().QuoteInitials, "##");
  EXPECT_EQ(run.events.initials_missing, 1);
  EXPECT_TRUE(Check(kHeader));  // leaving the block: no second warning
  EXPECT_EQ(run.events.initials_missing, 1);
}

TEST_F(HeaderTest, OnlyTheReplysQuoteHeaderLinesCountTowardsTheReceivedMessage) {
  run.engine().ExpectQuoteHeaders(4);
  EXPECT_TRUE(Check(kHeader));
  EXPECT_FALSE(Check(kHeader));             // the message's own
  EXPECT_TRUE(InReceivedMessage(state()));  // two of four met
  // These two switch InQuote off and on again. The first is read inside the block, the second
  // because two of four header lines still count as the received message; the reply's own count
  // stays at 2.
  EXPECT_TRUE(run.engine().CheckHeaderLine(std::string(kHeader), LineOrigin::kInsertedFile));
  EXPECT_TRUE(run.engine().CheckHeaderLine(std::string(kHeader), LineOrigin::kInsertedFile));
  EXPECT_EQ(state().QuoteHeadersMet, 2);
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
    EXPECT_EQ(run.events.recipient, name) << line;
  }
  // In the quoted block, or between the reply's quote header lines, it is a
  // line of the received message.
  state().InQuote = true;
  EXPECT_FALSE(Check("~TO Inside Block"));
  state().InQuote = false;
  state().QuoteHeaderLines = 3;
  state().QuoteHeadersMet = 2;
  // Two of three header lines are met, so this is still received text although InQuote is false.
  // Read as a field, it would name "TAL cost: 8.70" as the recipient; "Joe" is left from the last
  // case above.
  EXPECT_FALSE(Check("~TOTAL cost: 8.70"));
  EXPECT_EQ(run.events.recipient, "Joe");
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
    // The count of lines met carries over from row to row unless the state is reset.
    state() = EngineState{};
    state().QuoteInitials = "JQP";
    state().QuoteHeaderLines = count;
    for (int step : steps) {
      const bool before = state().InQuote;
      EXPECT_EQ(Check(kHeader), step >= 0);
      // A line that is text must leave the block as it was, so it is compared with the value
      // before the call.
      EXPECT_EQ(state().InQuote, step < 0 ? before : step == 1);
    }
  }
  // A header line of an inserted file or an attached message switches, and
  // counts for nothing.
  for (LineOrigin origin : {LineOrigin::kInsertedFile, LineOrigin::kAttachedMessage}) {
    state() = EngineState{};
    state().QuoteHeaderLines = 2;
    EXPECT_TRUE(run.engine().CheckHeaderLine(kHeader, origin));
    EXPECT_TRUE(state().InQuote);
    EXPECT_EQ(state().QuoteHeadersMet, 0);
  }
}

TEST_F(HeaderTest, HeaderFieldsAreNotReadInsideTheBlock) {
  state().InQuote = true;
  EXPECT_FALSE(Check("~ORG Someone Else"));
  // A count of 0 shows that the hook is not even asked, not just that its answer is dropped.
  EXPECT_EQ(hooks.parsed, 0);
}

TEST(HeaderLines, NoneIsReadInThePostEditPass) {
  testing::EngineRun run;
  testing::FakeHeaderHooks hooks;
  run.hooks = &hooks;
  // Read once, when the engine is built, so it has to be set before the loop.
  run.post_edit = true;
  for (const std::string& line :
       {std::string("~ORG Someone Else"), std::string("~TO Joe"), kHeader})
    EXPECT_FALSE(run.engine().CheckHeaderLine(line, LineOrigin::kReply)) << line;
  EXPECT_EQ(hooks.parsed, 0);
  EXPECT_FALSE(run.State().InQuote);
}

// The engine knows author fields only through the hooks, so without them "~ORG" is ordinary text
// and sets no initials.
TEST(HeaderLines, WithoutHooksNoHeaderFieldIsConsumed) {
  testing::EngineRun run;
  EXPECT_FALSE(run.engine().CheckHeaderLine("~ORG John Q Public", LineOrigin::kReply));
  EXPECT_TRUE(run.State().QuoteInitials.empty());
}

}  // namespace
}  // namespace velnor
