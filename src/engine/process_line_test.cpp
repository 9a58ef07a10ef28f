/*
 * Feeds lines to Engine::Take through EngineRun and compares what reaches the main and the
 * complete output: prefixes, indentation, blank lines, rejection, wrapping and joining. The engine
 * carries its state from one line to the next, so the order of the input is part of what is
 * tested. A line that fits its margin is written at once, while a wrapped tail, or quoted text
 * under ReWrap, waits in the buffer. Waiting text comes out at a blank line, a quote header line
 * or End(), which is why many cases finish with one of these.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include "engine/engine_test_support.h"
#include "engine/header_line.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;
using testing::EngineRun;

TEST(EngineTake, QuotesTheBlockWithInitialsAndDeepensMarks) {
  // In "AB> CD> Hi" both marks count and the last initials win, which gives "CD>>"; the block adds
  // its own mark to make "CD>>>". A mark without initials gets "**".
  const std::pair<std::string, std::string> cases[] = {
      {"Hello there", "JQP> Hello there"},
      {"AB> Hi", "AB>> Hi"},
      {"AB> CD> Hi", "CD>>> Hi"},
      {"> Hi", "**>> Hi"},
      {"AB>   indented", "AB>>   indented"},
  };
  for (const auto& [in, out] : cases) {
    EngineRun run;
    run.Quoting("JQP").Line(in);
    run.End();
    // Only the last line is compared, because a deeper quote may put a blank line in front of
    // itself.
    EXPECT_EQ(run.Main().back(), out) << in;
  }
}

TEST(EngineTake, KeepsRealIndentationAndRestoresTheQuoteSpace) {
  EngineRun run;
  // The first line's indentation goes from 0 to 1 and turns AddQuoteSpace on. The rise to 3 turns
  // it off, so "   indented" keeps exactly its 3 blanks; "back again" starts from 0 and turns it
  // on again for "more".
  run.Quoting("JQP").Lines({"Plain line", "   indented", "back again", "more"});
  EXPECT_EQ(run.Main(),
            (Lines{"JQP> Plain line", "JQP>   indented", "JQP> back again", "JQP> more"}));
}

TEST(EngineTake, OutsideTheBlockMarksAreKeptAsTheyAre) {
  EngineRun run;
  // The ">" in "a>b" stands too far into the line for the look level, so that line has no prefix
  // and ends the JD paragraph.
  run.Lines({" JD> some text", "Plain text with a>b"});
  EXPECT_EQ(run.Main(), (Lines{"", "JD> some text", "Plain text with a>b"}));
}

TEST(EngineTake, BlankLineGoesBeforeADeeperQuoteOnly) {
  Lines input = {"Hello there", "AB> Hi", "AB> CD> Hi", "> Hi", "Back"};
  EngineRun on;
  on.Quoting("JQP").Lines(input);
  // Depths are compared without the block's own mark: 0, 1, 2, 1, 0. Only the two rises bring a
  // blank line.
  EXPECT_EQ(on.Main(),
            (Lines{"JQP> Hello there", "", "AB>> Hi", "", "CD>>> Hi", "**>> Hi", "JQP> Back"}));
  EngineRun off;
  off.ctx.settings.ForceBlank = false;
  off.Quoting("JQP").Lines(input);
  EXPECT_EQ(off.Main(), (Lines{"JQP> Hello there", "AB>> Hi", "CD>>> Hi", "**>> Hi", "JQP> Back"}));
}

TEST(EngineTake, BlankLinesCollapseAndTheFirstIsWritten) {
  EngineRun run;
  // The line of three blanks is trimmed to nothing by the prefix analysis and so counts as blank.
  run.Lines({"", "", "text", "   ", "", "more"});
  EXPECT_EQ(run.Main(), (Lines{"", "text", "", "more"}));
}

TEST(EngineTake, RejectedLinesReachOnlyTheCompleteOutput) {
  EngineRun run;
  run.Quoting("JQP").Lines({"Text before", "", " * Origin: Some BBS (1:2/3)", "", "After"});
  EXPECT_EQ(run.Main(), (Lines{"JQP> Text before", "", "JQP> After"}));
  // The second blank line is missing here too: the rejected line did not reset LastOutputBlank,
  // and that one flag governs the blank lines of both outputs.
  EXPECT_EQ(run.Complete(),
            (Lines{"JQP> Text before", "", "JQP> * Origin: Some BBS (1:2/3)", "JQP> After"}));
}

TEST(EngineTake, RejectedAndKeptTextNeverShareALine) {
  EngineRun run;
  // Joining is on, so the three lines would share one output line if a change between kept and
  // rejected did not flush the buffer first.
  run.ctx.options.ReWrap = true;
  run.Quoting("JQP").Lines({"kept words", "@KLUDGE 1", "more kept"});
  run.End();
  EXPECT_EQ(run.Main(), (Lines{"JQP> kept words", "JQP> more kept"}));
  EXPECT_EQ(run.Complete(), (Lines{"JQP> kept words", "JQP> @KLUDGE 1", "JQP> more kept"}));
}

TEST(EngineTake, NothingIsRejectedOutsideTheBlockOrInThePostEditPass) {
  EngineRun outside;
  outside.Lines({"@MSGID: 1:2/3 abc", "* Origin: here"});
  EXPECT_EQ(outside.Main(), (Lines{"@MSGID: 1:2/3 abc", "* Origin: here"}));

  EngineRun post;
  testing::FakeHeaderHooks hooks;
  post.hooks = &hooks;
  post.post_edit = true;
  post.Lines({std::string(kQuoteHeaderLine), "~ORG John", "AB>>>> deep"});
  // In this pass the header line has not opened a block, so the marks below it are not deepened
  // either.
  EXPECT_FALSE(post.State().InQuote);
  EXPECT_EQ(post.Main(), (Lines{std::string(71, '-'), "QUOTE- ~ORG John", "", "AB>>>> deep"}));
}

TEST(EngineTake, HeaderLinesAreConsumedAndSwitchTheBlock) {
  EngineRun run;
  testing::FakeHeaderHooks hooks;
  run.hooks = &hooks;
  // Quoting() is not called: the header line opens the block and the initials come from the "~ORG"
  // line.
  const std::string header(kQuoteHeaderLine);
  run.Lines({"~ORG John Q Public", "Hi John,", "##IGNORE", header, "Hello there", header,
             "~TO Joe Bloggs ~FR Ann", "My reply"});
  run.End();
  EXPECT_EQ(run.Main(), (Lines{"Hi John,", "JQP> Hello there", "My reply"}));
  EXPECT_EQ(run.events.recipient, "Joe Bloggs");
}

TEST(EngineTake, AReplyEndingWithTheBlockKeepsItsLastLinesQuoted) {
  // The end of input writes what is left without prefix and as kept text, so
  // the block's last paragraph must be out before then.
  const std::string header(kQuoteHeaderLine);
  const std::string seen_by = "SEEN-BY: 100/1 100/2 100/3 100/4 100/5";
  const std::string path = "@PATH: 100/1 100/2 100/3 100/4 100/5";
  // Margin 30 less the 4 characters of "JQP>" and 1 blank leaves 25. "SEEN-BY: 100/1 100/2" takes
  // 20 and the next address would make 26, so a tail is left for the closing header line to write.
  const Lines quoted = {"JQP> SEEN-BY: 100/1 100/2", "JQP> 100/3 100/4 100/5"};
  const Lines rejected = {"JQP> @PATH: 100/1 100/2 100/3", "JQP> 100/4 100/5"};
  // Without ReWrap only the tail is waiting at the header line; with it, the whole line is.
  for (bool rewrap : {false, true}) {
    EngineRun kept;
    kept.ctx.settings.Margin = kept.ctx.settings.TemplateMargin = 30;
    kept.ctx.options.ReWrap = rewrap;
    kept.Quoting("JQP").Lines({seen_by, header});
    kept.End();
    EXPECT_EQ(kept.Main(), quoted) << rewrap;

    EngineRun dropped;
    dropped.ctx.settings.Margin = dropped.ctx.settings.TemplateMargin = 30;
    dropped.ctx.options.ReWrap = rewrap;
    dropped.Quoting("JQP").Lines({seen_by, path, header});
    dropped.End();
    EXPECT_EQ(dropped.Main(), quoted) << rewrap;
    Lines all = quoted;
    all.insert(all.end(), rejected.begin(), rejected.end());
    EXPECT_EQ(dropped.Complete(), all) << rewrap;
  }
}

TEST(EngineTake, TheFinalFlushKeepsTheLastParagraphsPrefixAndIndentation) {
  // After the edit the quoted text stands outside any block: the wrapped
  // tail of its last line is still quoted text.
  struct Case {
    std::string line;
    Lines main;
  } cases[] = {
      {"JQP> one two three four five six", {"", "JQP> one two three four", "JQP> five six"}},
      {"   one two three four five six", {"   one two three four", "   five six"}},
      {"one two three four five six", {"one two three four five", "six"}},
  };
  for (const Case& c : cases) {
    EngineRun run;
    run.post_edit = true;
    // For the quoted case the width is 24 - 4 - 1 = 19: "one two three four" takes 18 and the rest
    // waits for End(). Three blanks of indentation leave 21, no indentation the full 24.
    run.ctx.settings.Margin = run.ctx.settings.TemplateMargin = 24;
    run.Line(c.line);
    run.End();
    EXPECT_EQ(run.Main(), c.main) << c.line;
  }
}

TEST(EngineTake, ReWrapJoinsShortQuotedLinesUpToTheMargin) {
  Lines input = {"one two", "three four", "five six seven", "eight", ""};
  EngineRun joined;
  // The width is 20 - 4 - 1 = 15: "one two three" takes 13 and " four" would make 18. The blank
  // line at the end of the input writes what is still buffered.
  joined.ctx.settings.Margin = 20;
  joined.ctx.options.ReWrap = true;
  joined.Quoting("JQP").Lines(input);
  EXPECT_EQ(joined.Main(),
            (Lines{"JQP> one two three", "JQP> four five six", "JQP> seven eight", ""}));
  EngineRun plain;
  plain.ctx.settings.Margin = 20;
  plain.Quoting("JQP").Lines(input);
  EXPECT_EQ(plain.Main(),
            (Lines{"JQP> one two", "JQP> three four", "JQP> five six seven", "JQP> eight", ""}));
}

TEST(EngineTake, OverLongLinesLeaveTheirTailForTheNextLine) {
  Lines input = {"aaaa bbbb cccc dddd eeee ffff", "gg"};
  EngineRun run;
  run.ctx.settings.TemplateMargin = 20;
  run.Lines(input);
  run.End();
  // The tail "eeee ffff" stays in the buffer with a separating blank, and "gg" is appended to it.
  // FceEmptBuf below flushes after every line, so there the tail stands alone.
  EXPECT_EQ(run.Main(), (Lines{"aaaa bbbb cccc dddd", "eeee ffff gg"}));
  EngineRun emptied;
  emptied.ctx.settings.TemplateMargin = 20;
  emptied.ctx.options.FceEmptBuf = true;
  emptied.Lines(input);
  EXPECT_EQ(emptied.Main(), (Lines{"aaaa bbbb cccc dddd", "eeee ffff", "gg"}));
}

TEST(EngineTake, ReSpaceActsOnTheRawLineEverywhere) {
  EngineRun run;
  run.ctx.options.ReSpace = true;
  run.Lines({"The   quick  brown fox.  It"});
  // Blanks are squeezed before the prefix is analysed, so the text is indented by 1 and not by 4.
  run.Quoting("JQP").Lines({"AB>    text"});
  EXPECT_EQ(run.Main(), (Lines{"The quick brown fox.  It", "", "AB>> text"}));
}

TEST(EngineTake, ReCapitalActsOnQuotedTextOnly) {
  EngineRun run;
  run.ctx.options.ReCapital = true;
  run.Lines({"LEAVE ME. ALONE"});
  // Only the text behind the prefix is recapitalised; the initials "ab" stay in lower case.
  run.Quoting("JQP").Lines({"ab> WELL, I THINK SO. i AM"});
  EXPECT_EQ(run.Main(), (Lines{"LEAVE ME. ALONE", "", "ab>> Well, I think so. I am"}));
}

TEST(EngineTake, ForceLeftPutsEveryQuotedRowOneBlankAfterTheMark) {
  Lines table = {"Name    Value", "   alpha   1", "   beta    2"};
  EngineRun left;
  // Only the indentation is set to 1; the runs of blanks between the columns are kept.
  left.ctx.settings.ForceLeft = true;
  left.Quoting("JQP").Lines(table);
  EXPECT_EQ(left.Main(), (Lines{"JQP> Name    Value", "JQP> alpha   1", "JQP> beta    2"}));
  EngineRun kept;
  kept.Quoting("JQP").Lines(table);
  EXPECT_EQ(kept.Main(), (Lines{"JQP> Name    Value", "JQP>   alpha   1", "JQP>   beta    2"}));
}

TEST(EngineTake, ShortDetcJoinsFragmentsToThePreviousParagraph) {
  EngineRun joined;
  joined.ctx.options.ShortLineLimit = 30;
  joined.ctx.options.ReWrap = true;
  joined.Quoting("JQP").Lines(
      {"AB> a long quoted line of text that was cut by a", "CD> narrow", ""});
  EXPECT_EQ(joined.Main(),
            (Lines{"", "AB>> a long quoted line of text that was cut by a narrow", ""}));

  const std::string long_first = "AB> the first line, long enough to count";
  // The limit is exclusive: 29 characters make a fragment that takes over the "AB" prefix, while
  // 30 keep their own "CD".
  const std::string t29(29, 'x'), t30(30, 'y');
  EngineRun limit;
  limit.ctx.options.ShortLineLimit = 30;
  limit.Quoting("JQP").Lines({long_first, "CD> " + t29, "CD> " + t30});
  EXPECT_EQ(limit.Main(),
            (Lines{"", "AB>> the first line, long enough to count", "AB>> " + t29, "CD>> " + t30}));
}

TEST(EngineTake, ShortDetcKeepsTheIndentationOfShortLinesInARow) {
  // Each short line took the indentation of the one before plus the quote
  // space again: a poem crept right, and a long run of short lines wrote
  // lines of thousands of blanks.
  EngineRun run;
  run.ctx.options.ShortLineLimit = 30;
  run.Quoting("JQP").Lines(
      {"Roses are red,", "violets are blue,", "sugar is sweet", "and so are you."});
  // The second line takes the indentation 1 of the first while AddQuoteSpace is still on; adding
  // the space again would give 2, then 3.
  EXPECT_EQ(run.Main(), (Lines{"JQP> Roses are red,", "JQP> violets are blue,",
                               "JQP> sugar is sweet", "JQP> and so are you."}));
}

TEST(EngineTake, ShortDetcCarriesNoPrefixAcrossTheEdgesOfTheBlock) {
  // A short line at either side of a quote header line is not a fragment of
  // the paragraph on the other side: the original's first line stays quoted,
  // the user's own text after the block stays unquoted.
  const std::string header(kQuoteHeaderLine);
  EngineRun run;
  testing::FakeHeaderHooks hooks;
  run.hooks = &hooks;
  run.ctx.options.ShortLineLimit = 30;
  run.Lines({"~ORG John Q Public", "Hello John, here is my answer to you.", header, "Hi all,",
             "the rest of the original message, long enough", "", header, "", "Regards,", "Ann"});
  // Blank lines do not update ParagraphInQuote, so "Regards," is still compared with the quoted
  // paragraph and is not taken for its fragment. The blank lines on both sides of the closing
  // header line collapse into one.
  EXPECT_EQ(run.Main(),
            (Lines{"Hello John, here is my answer to you.", "JQP> Hi all,",
                   "JQP> the rest of the original message, long enough", "", "Regards,", "Ann"}));
}

TEST(EngineTake, MarksOnEitherSideOfAHeaderLineAreWrittenAsThatSideWritesThem) {
  const std::string header(kQuoteHeaderLine);
  EngineRun run;
  run.State().QuoteInitials = "JQP";
  // "AB> " is the same prefix before and after the header line, so only the change of InQuote
  // starts the new paragraph. The depth stays 1, hence no blank line between them.
  run.Lines({"AB> my note", header, "AB> quoted", "> last quoted", header, "> my own text"});
  run.End();
  EXPECT_EQ(run.Main(),
            (Lines{"", "AB> my note", "AB>> quoted", "**>> last quoted", "**> my own text"}));
}

TEST(EngineTake, UuencodedLinesOutsideTheBlockAreTakenAsTheyStand) {
  // A full uuencoded line is "M" and 60 data characters, here "> " and 58 more, so it looks like a
  // quote with the initials "M".
  const std::string data = "M> " + std::string(58, 'Q');
  EngineRun run;
  run.Lines({"begin 644 file.zip", data, "end", "> quoted"});
  EXPECT_EQ(run.Main(), (Lines{"begin 644 file.zip", data, "end", "", "**> quoted"}));

  // Data lines keep the indentation of the "begin" line; any other line in
  // the block is text.
  EngineRun indented;
  // The data line's own single blank gives way to the two of the "begin" line. "M> not data" is
  // analysed as a quote, which brings the blank line before it.
  indented.Lines({"  begin 644 f", " " + data, "M> not data", "  end", "after"});
  EXPECT_EQ(indented.Main(),
            (Lines{"  begin 644 f", "  " + data, "", "M> not data", "  end", "after"}));
}

TEST(EngineTake, BinaryBytesPassThroughUnchanged) {
  EngineRun run;
  const char raw[] = "nul\0byte \x80\x9a\xfe text";
  // The length is passed because the text holds a NUL, at which a plain C string would end.
  std::string line(raw, sizeof raw - 1);
  run.Line(line);
  EXPECT_EQ(run.Main(), (Lines{line}));
}

// Joins the lines without their first `prefix` characters. The min() is needed for blank lines,
// since substr() throws when it starts beyond the end.
std::string Texts(const Lines& lines, size_t prefix) {
  std::string all;
  for (const auto& l : lines) all += l.substr(std::min(prefix, l.size()));
  return all;
}

TEST(EngineTake, HugeLinesAndWordsAreWrappedWithoutLoss) {
  std::string words;
  while (words.size() < 10'000'000) words += "lorem ipsum dolor sit amet ";
  std::string word(10'000'000, 'w');
  EngineRun run;
  run.Quoting("JQP").Lines({words, word, ""});
  run.End();
  Lines out = run.Main();
  size_t longest = 0;
  for (const auto& l : out) longest = std::max(longest, l.size());
  EXPECT_LE(longest, 72u);
  std::string all = Texts(out, 5);  // "JQP> " before every piece
  std::string expected = words + word;
  // Wrapping drops the blanks at line breaks, so both sides are compared without blanks.
  std::erase(expected, ' ');
  std::erase(all, ' ');
  EXPECT_EQ(all.size(), expected.size());
  // A plain truth check keeps a failure from printing millions of characters.
  EXPECT_TRUE(all == expected);
}

TEST(EngineTake, DeepIndentationAndEndlessMarksGoOutUnwrapped) {
  EngineRun run;
  const std::string blanks(1'000'000, ' ');
  const std::string marks(1'000'000, '>');
  run.Quoting("JQP").Lines({blanks + "far right", marks + " deep text", ""});
  Lines main = run.Main();
  Lines complete = run.Complete();
  // The deeper quote brings its blank line although the quote itself is
  // rejected (far too deep); the rejected line leaves the blank-line flag.
  ASSERT_EQ(main.size(), 3u);
  // A million blanks of indentation leave no width to wrap in, so the text follows them on the
  // same line.
  EXPECT_EQ(main[0], "JQP>" + blanks + "far right");
  EXPECT_EQ(main[1], "");
  // The blank line before the deeper quote does not set LastOutputBlank, so the closing blank line
  // of the input is written as well.
  EXPECT_EQ(main[2], "");
  ASSERT_EQ(complete.size(), 4u);
  EXPECT_EQ(complete[2], "**" + marks + "> deep text");
}

}  // namespace
}  // namespace velnor
