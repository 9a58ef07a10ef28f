/*
 * Feeds small drafts to the re-flow and compares the result byte for byte, so line ends and
 * trailing blanks count as much as the words. Most layout rules sit in one table, run at a narrow
 * margin so that short inputs already wrap; each result is then re-flowed again and must come back
 * unchanged. Separate tests cover what the table has no column for: quoting the whole input,
 * keeping over-deep quotes, the look level, initials, very long inputs and empty ones. Every test
 * builds its own options, so none depends on another or on their order.
 */
#include "filter/reflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velnor {
namespace {

// One row of the table. The trailing fields have defaults, so a row that is happy with them lists
// just its three strings.
struct Case {
  const char* name;
  std::string input;
  std::string expected;
  // Counts the prefix too: "JQP> aaa bbb ccc ddd" is 5 + 15 = 20 columns and just fits.
  int margin = 20;
  // Rows are filled by position, so one that sets this must spell out the margin before it, as the
  // phazer 0 row does with 20, 0.
  int phazer = 4;
};

// Sets both margins to one value, so a row wraps at the same column whether its text is quoted or
// the writer's own.
ReflowOptions Narrow(int margin, int phazer) {
  ReflowOptions o;
  o.margin = o.text_margin = margin;
  o.phazer = phazer;
  return o;
}

TEST(ReflowTest, Table) {
  // Widths are chosen to sit on the edge of a rule. In "aaa bbb ccc ddd eee > g" the words up to
  // "eee" take 19 columns and " >" would make 21, so a plain fill would start the next line with
  // ">"; the expected text moves "eee" down as well. In the wide-character row two words take 4 +
  // 1 + 4 = 9 columns, exactly its margin. Keep such sums intact when changing a row.
  const std::vector<Case> cases = {
      {"own text joined and re-filled", "one two three\nfour five six seven eight\n",
       "one two three four\nfive six seven eight\n"},
      {"a fitting paragraph keeps its bytes, trailing blanks too", "one two  \nthree\n",
       "one two  \nthree\n", 9},
      {"fido prefix on every line", "JQP> aaa bbb ccc ddd eee fff\n",
       "JQP> aaa bbb ccc ddd\nJQP> eee fff\n"},
      {"initials after a blank", " MvdB> aaa bbb ccc ddd eee\n",
       " MvdB> aaa bbb ccc\n MvdB> ddd eee\n"},
      {"usenet nested with blanks", "> > aaa bbb ccc ddd eee fff\n",
       "> > aaa bbb ccc ddd\n> > eee fff\n"},
      {"prefix without a blank kept", ">>aaa bbb ccc ddd eee fff ggg\n",
       ">>aaa bbb ccc ddd\n>>eee fff ggg\n"},
      {"different prefixes never join", "JQP> aaa\nAB> bbb\n> ccc\n>> ddd\n",
       "JQP> aaa\nAB> bbb\n> ccc\n>> ddd\n"},
      {"short quoted lines of one prefix join", "AB> aaa\nAB> bbb\n", "AB> aaa bbb\n"},
      {"empty quoted line parts paragraphs", "> aaa\n>\n> bbb\n", "> aaa\n>\n> bbb\n"},
      {"over-deep quotes dropped", "> aaa\n>>>> deep\n> bbb\n", "> aaa bbb\n"},
      {"phazer 0 keeps every depth", ">>>> deep\n", ">>>> deep\n", 20, 0},
      {"quoted signature dropped to the end of its depth",
       "> text\n> -- \n> Sig Name\n> http://x\n\nmine\n", "> text\n\nmine\n"},
      {"own signature kept as it is", "aaa\n-- \nName  Name\nlong long long long long long\n",
       "aaa\n-- \nName  Name\nlong long long long long long\n"},
      {"patch lines stay",
       "see:\ndiff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old line here and more\n+new\n "
       "context\nafter words\n",
       "see:\ndiff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old line here and more\n+new\n "
       "context\nafter words\n"},
      {"indented code stays", "text\n    code a b c d e f g h\n\tx\n",
       "text\n    code a b c d e f g h\n\tx\n"},
      {"fenced block stays", "```\nfoo bar baz qux quux corge\n> not a quote\n```\naaa\nbbb\n",
       "```\nfoo bar baz qux quux corge\n> not a quote\n```\naaa bbb\n"},
      {"table lines stay", "a | b | c\nName   Value\nx\n", "a | b | c\nName   Value\nx\n"},
      {"list items hang", "- aaa bbb ccc ddd eee fff\n- ggg\n  hhh\n",
       "- aaa bbb ccc ddd\n  eee fff\n- ggg hhh\n"},
      {"numbered item hangs too", "10. aaa bbb ccc ddd eee\n", "10. aaa bbb ccc ddd\n    eee\n"},
      {"long word stands whole", "aa https://example.org/a/very/long/path bb\n",
       "aa\nhttps://example.org/a/very/long/path\nbb\n"},
      {"control lines stay", "text\n--- Tosser 1.0\n * Origin: A BBS (1:2/3)\n",
       "text\n--- Tosser 1.0\n * Origin: A BBS (1:2/3)\n"},
      {"header block passes", "From: a@b\nSubject: one two three four five six\n\naaa\nbbb\n",
       "From: a@b\nSubject: one two three four five six\n\naaa bbb\n"},
      {"crlf kept, last line without end", "aaa\r\nbbb ccc ddd eee fff ggg\r\nhhh",
       "aaa bbb ccc ddd eee\r\nfff ggg hhh"},
      {"lone cr is a line end", "aaa\rbbb\r", "aaa bbb\r"},
      {"a word that would start a quote is not put first", "aaa bbb ccc ddd eee > g\n",
       "aaa bbb ccc ddd\neee > g\n"},
      {"a dash that would start a list is not put first", "aaa bbb ccc ddd eee - fff\n",
       "aaa bbb ccc ddd\neee - fff\n"},
      {"utf-8 counts characters, not bytes",
       "\xd0\xb0\xd0\xb1 \xd0\xb2\xd0\xb3 \xd0\xb4\xd0\xb5 \xd0\xb6\xd0\xb7\n",
       "\xd0\xb0\xd0\xb1 \xd0\xb2\xd0\xb3\n\xd0\xb4\xd0\xb5 \xd0\xb6\xd0\xb7\n", 6},
      {"wide characters take two columns",
       "\xe6\x97\xa5\xe6\x9c\xac \xe6\x97\xa5\xe6\x9c\xac \xe6\x97\xa5\xe6\x9c\xac\n",
       "\xe6\x97\xa5\xe6\x9c\xac \xe6\x97\xa5\xe6\x9c\xac\n\xe6\x97\xa5\xe6\x9c\xac\n", 9},
      {"a>b is no quote", "a>b aaa\nccc\n", "a>b aaa ccc\n"},
      {"soft breaks of format=flowed join; re-filled lines end without a blank",
       "> aaa \n> bbb ccc ddd eee \n> fff\nggg \n-- \nsig\n",
       "> aaa bbb ccc ddd\n> eee fff\nggg \n-- \nsig\n"},
      // Short lines ending in "," or ":" before a capital: greetings and
      // closings, and the name under a closing.
      {"greeting and closing stand alone",
       "Hi Ann,\nThanks for the mail. It\ncame.\nRegards,\nAnn Other\nP.S. one\nmore\n",
       "Hi Ann,\nThanks for the mail.\nIt came.\nRegards,\nAnn Other\nP.S. one more\n"},
      {"quoted closing too", "AB> Cheers:\nAB> Bob\nAB> Smith Jones\n",
       "AB> Cheers:\nAB> Bob\nAB> Smith Jones\n", 30},
      {"ragged line going on in small letters is joined", "one,\ntwo three,\nfour\n",
       "one, two three, four\n"},
      {"a line the margin broke is joined", "aaaa bbbb cccc,\nDdd\n", "aaaa bbbb cccc,\nDdd\n", 16},
      {"a long line before a capital is joined", "aaaa bbbb cc,\nDdd\n", "aaaa bbbb cc, Ddd\n"},
      {"more than a name under a closing joins", "Bye,\nAnn and\nBob\n", "Bye,\nAnn and Bob\n"},
      {"in a list item, under its hang", "- aaa bbb ccc ddd\n  Note:\n  Eee fff\n  ggg\n",
       "- aaa bbb ccc ddd\n  Note:\n  Eee fff ggg\n", 40},
  };
  for (const Case& c : cases) {
    ReflowOptions o = Narrow(c.margin, c.phazer);
    // The first result is kept because it is both checked and used as the input of the second run.
    std::string once = Reflow(c.input, o);
    EXPECT_EQ(once, c.expected) << c.name;
    // Compares with the first result, not with the expected text, so a row with a wrong
    // expectation does not also fail here. A re-flow that changed nothing would pass this check
    // alone, hence the one before it.
    EXPECT_EQ(Reflow(once, o), once) << c.name << " (second run)";
  }
}

// Quoting comes before dropping: the writer's own "-- " becomes a quoted signature and leaves the
// output. An empty line gets "JQP>" without a trailing blank. Existing Fido quotes are deepened,
// "AB>" to "AB>>", while in Usenet style "JQ> x" gains a new "> " in front. There is no second run
// here, since quoting again would add another level.
TEST(ReflowTest, QuoteTheWholeInput) {
  struct QuoteCase {
    QuoteStyle style;
    std::string input;
    std::string expected;
  };
  const std::vector<QuoteCase> cases = {
      {QuoteStyle::kFido, "Hello there\n\nAB> Hi\n-- \nsig\n", "JQP> Hello there\nJQP>\nAB>> Hi\n"},
      {QuoteStyle::kUsenet, "Hello\n> Hi\nJQ> x\n", "> Hello\n>> Hi\n> JQ> x\n"},
  };
  for (const QuoteCase& c : cases) {
    ReflowOptions o;
    o.quote = true;
    o.quote_name = "John Q Public";
    o.style = c.style;
    // These rows have no name, so the input identifies a failing one.
    EXPECT_EQ(Reflow(c.input, o), c.expected) << c.input;
  }
}

TEST(ReflowTest, KeepsQuotedSignatureWhenAsked) {
  ReflowOptions o;
  // The phazer stays at its default of 4, so ">>>> deep" would be dropped for its depth if this
  // were left on; one input thus covers both kinds of dropping.
  o.drop_quotes = false;
  EXPECT_EQ(Reflow("> a\n> -- \n> s\n>>>> deep\n", o), "> a\n> -- \n> s\n>>>> deep\n");
}

TEST(ReflowTest, LookLevelBoundsTheInitials) {
  ReflowOptions o;
  o.margin = o.text_margin = 20;
  o.look_level = 3;
  // "ABC>" needs the ">" among the first 4 characters: with 3 it is text.
  EXPECT_EQ(Reflow("ABC> aaa\nbbb\n", o), "ABC> aaa bbb\n");
  // Now ">" is the fourth character and within reach, so "ABC> " is a prefix; "bbb" has none, and
  // the two lines may no longer join.
  o.look_level = 4;
  EXPECT_EQ(Reflow("ABC> aaa\nbbb\n", o), "ABC> aaa\nbbb\n");
}

// Blanks around the name do not count as words. The second character of a single word keeps its
// case, and the two-byte first letter of the last full name is taken whole, not cut after one
// byte.
TEST(ReflowTest, InitialsOfNames) {
  EXPECT_EQ(QuoteInitialsOf(" John Q Public"), "JQP");
  EXPECT_EQ(QuoteInitialsOf("Sysop"), "Sy");
  EXPECT_EQ(QuoteInitialsOf("  Sysop "), "Sy");
  EXPECT_EQ(QuoteInitialsOf("\xc3\x89mile zola"), "\xc3\x89Z");
  EXPECT_EQ(QuoteInitialsOf(""), "");
}

// No time limit is set, so a scan that turned quadratic would show as a very slow test and not as
// a failed check. The inputs are about 400,000 and 1,400,000 bytes.
TEST(ReflowTest, LongInputsOfOneLineEndStayLinear) {
  // Only lone CRs (no LF to find) and one line of many words: each would be
  // searched to its end again and again by a careless line or word scan.
  std::string cr, line;
  for (int i = 0; i < 20000; ++i) cr += "> quoted words here\r";
  // Every second word is ">", so breaks keep falling next to a word that must not start a line.
  for (int i = 0; i < 200000; ++i) line += "word > ";
  ReflowOptions o;
  EXPECT_EQ(Reflow(cr, o), Reflow(Reflow(cr, o), o));
  const std::string out = Reflow(line, o);
  EXPECT_EQ(out.find("\n> "), std::string::npos);  // no line starts like a quote
}

// Nothing in gives nothing out, and empty lines are kept one for one, not merged or trimmed at the
// end.
TEST(ReflowTest, EmptyInput) {
  EXPECT_EQ(Reflow("", ReflowOptions{}), "");
  EXPECT_EQ(Reflow("\n\n", ReflowOptions{}), "\n\n");
}

}  // namespace
}  // namespace velnor
