/*
 * Checks how a line is split into prefix, indentation and text, and how the depth of a finished
 * prefix is counted. Both functions are called directly, without an engine run.
 */
#include "engine/quote_prefix.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

struct PrefixCase {
  std::string line;
  int look;
  std::string prefix;  // what the prefix becomes; "unchanged" keeps "<was>"
  int indent;
  std::string text;
};

// "AB> >> CD>  deep  " has four marks in three groups, and the last initials win. In the final
// case the ">" is at offset 6, outside the first 5 characters, because the first search includes
// the leading blanks.
TEST(AnalyseQuotePrefix, FindsMarksInitialsAndIndentation) {
  const PrefixCase cases[] = {
      {"AB> text", 5, "AB> ", 1, "text"},
      {" AB>> text", 5, "AB>> ", 1, "text"},
      {"AB> CD> text", 5, "CD>> ", 1, "text"},
      {"> text", 5, "**> ", 1, "text"},
      {"AB>   indented", 5, "AB> ", 3, "indented"},
      {"AB>text", 5, "AB> ", 1, "text"},
      {"   plain text", 5, "<was>", 3, "plain text"},
      {"x = alpha>beta", 5, "<was>", 0, "x = alpha>beta"},
      {"AB> >> CD>  deep  ", 5, "CD>>>> ", 2, "deep"},
      {"AB>", 5, "AB> ", 1, ""},
      {"    ", 5, "<was>", 0, ""},
      {"", 5, "<was>", 0, ""},
      {"AB> text", 0, "<was>", 0, "AB> text"},
      {"AB> text", -3, "<was>", 0, "AB> text"},
      {"      > six blanks first", 5, "<was>", 6, "> six blanks first"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    std::string prefix = "<was>";
    // Neither start value is a valid result, so the cases show that indent is set each time and
    // the prefix only when there are marks.
    int indent = -1;
    std::string text(AnalyseQuotePrefix(line, c.look, prefix, indent));
    EXPECT_EQ(prefix, c.prefix) << "line: [" << c.line << "]";
    EXPECT_EQ(indent, c.indent) << "line: [" << c.line << "]";
    EXPECT_EQ(text, c.text) << "line: [" << c.line << "]";
  }
}

TEST(AnalyseQuotePrefix, HardBlanksBecomeBlanksInTheLineItself) {
  // The two hard blanks after the mark count as indentation, the inner one separates words and the
  // last is trimmed.
  std::string line = "AB>\xFF\xFFtwo\xFFwords\xFF";
  std::string prefix;
  int indent = 0;
  std::string text(AnalyseQuotePrefix(line, 5, prefix, indent));
  EXPECT_EQ(text, "two words");
  EXPECT_EQ(indent, 2);
  EXPECT_EQ(line.find('\xFF'), std::string::npos);
}

// Initials alone have depth 0, whatever their length.
TEST(QuoteDepth, CountsFromTheFirstMarkWithoutTrailingBlanks) {
  EXPECT_EQ(QuoteDepth("AB>> "), 2);
  EXPECT_EQ(QuoteDepth("JQP"), 0);
  EXPECT_EQ(QuoteDepth(""), 0);
  EXPECT_EQ(QuoteDepth("**> "), 1);
  EXPECT_EQ(QuoteDepth("CD>>>   "), 3);
}

}  // namespace
}  // namespace velnor
