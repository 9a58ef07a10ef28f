#include "text/display_width.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "text/grapheme.h"

namespace velnor::text {
namespace {

std::vector<std::string_view> ClustersOf(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::string_view cluster : Clusters(text)) out.push_back(cluster);
  return out;
}

TEST(DisplayWidthTest, ClustersAndTheirColumns) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string_view> clusters;
    std::size_t width;
  } cases[] = {
      {"ASCII", "Hi!", {"H", "i", "!"}, 3},
      {"composed", "M\xC3\xB6ller", {"M", "\xC3\xB6", "l", "l", "e", "r"}, 6},
      {"decomposed", "Mo\xCC\x88ller", {"M", "o\xCC\x88", "l", "l", "e", "r"}, 6},
      {"Cyrillic", "\xD0\x9F\xD1\x91", {"\xD0\x9F", "\xD1\x91"}, 2},
      {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", {"\xE4\xB8\xAD", "\xE6\x96\x87"}, 4},
      {"full-width", "\xEF\xBC\xA1", {"\xEF\xBC\xA1"}, 2},
      {"emoji", "\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80"}, 2},
      {"emoji with a skin tone",
       "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
       {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
       2},
      {"family (joined)",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
       {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
       2},
      {"heart as a picture", "\xE2\x9D\xA4\xEF\xB8\x8F", {"\xE2\x9D\xA4\xEF\xB8\x8F"}, 2},
      {"heart as text", "\xE2\x9D\xA4", {"\xE2\x9D\xA4"}, 1},
      {"flag", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"}, 2},
      {"Hangul jamo",
       "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8",
       {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"},
       2},
      {"zero width space",
       "a\xE2\x80\x8B"
       "b",
       {"a", "\xE2\x80\x8B", "b"},
       2},
      {"soft hyphen",
       "a\xC2\xAD"
       "b",
       {"a", "\xC2\xAD", "b"},
       3},
      {"controls", "\x01\t\x7F", {"\x01", "\t", "\x7F"}, 3},
      {"CR LF", "a\r\nb", {"a", "\r\n", "b"}, 3},
      {"escaped bytes", "a\xE9\xCC\x88", {"a", "\xE9", "\xCC\x88"}, 2},
      {"mark at the start",
       "\xCC\x88"
       "a",
       {"\xCC\x88", "a"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClustersOf(c.text), c.clusters);
    EXPECT_EQ(TextWidth(c.text), c.width);
    std::size_t sum = 0;
    for (std::string_view cluster : c.clusters)
      sum += static_cast<std::size_t>(ClusterWidth(cluster));
    EXPECT_EQ(sum, c.width);
  }
}

TEST(DisplayWidthTest, FitsWholeClustersOnly) {
  const std::string german =
      "Gr\xC3\xBC\xC3\x9F"
      "e";                                                             // Grüße, 5 columns
  const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";  // 3 wide characters
  const std::string accents =
      "e\xCC\x81"
      "e\xCC\x81"
      "e\xCC\x81";  // 3 decomposed é
  struct Case {
    const std::string* text;
    std::size_t columns;
    Fit fit;
  } cases[] = {
      {&german, 3, {4, 3}},  // "Grü": the ü whole
      {&german, 5, {7, 5}},  // all of it
      {&german, 99, {7, 5}}, {&german, 0, {0, 0}},
      {&chinese, 3, {3, 2}},  // a wide character is not cut in half
      {&chinese, 1, {0, 0}},  // not even the first fits
      {&accents, 2, {6, 2}},  // a letter keeps its accent
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitColumns(*c.text, c.columns), c.fit) << *c.text << " in " << c.columns;
}

// The fits of one walk are the single fits, and those the greedy fit cluster
// by cluster, whatever the bytes: broken and cut sequences, stray
// continuation bytes, runs of ASCII long and short, clusters of every kind.
TEST(DisplayWidthTest, ThreeFitsInOneWalkAreTheSingleFits) {
  const std::string pieces[] = {"a",
                                "ASCII text",
                                "\xC3\xBC",
                                "\xE4\xB8\xAD",
                                "\xF0\x9F\x98\x80",
                                "\xCC\x81",
                                "\xEF\xB8\x8F",
                                "\xF0\x9F\x87\xA9",
                                "\x80",
                                "\xB8",
                                "\xE4",
                                "\xF0\x9F",
                                "\xC0",
                                "\xFF",
                                "\xED\xA0\x80",
                                "\r\n",
                                " "};
  std::uint32_t state = 7;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
      state = state * 1664525u + 1013904223u;
      text += pieces[(state >> 8) % std::size(pieces)];
    }
    // The fits, cluster by cluster on their own: the longest start that fits.
    auto reference = [&text](std::size_t columns) {
      Fit fit;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = ClusterEnd(text, at);
        const auto width = static_cast<std::size_t>(ClusterWidth(text.substr(at, end - at)));
        if (fit.width + width > columns) break;
        fit = {end, fit.width + width};
        at = end;
      }
      return fit;
    };
    EXPECT_EQ(TextWidth(text), reference(std::string_view::npos).width) << text;
    for (std::size_t columns : {0u, 1u, 2u, 3u, 5u, 8u, 11u, 17u, 40u}) {
      EXPECT_EQ(FitColumns(text, columns), reference(columns)) << text << " in " << columns;
      const std::array<Fit, 3> fits = FitColumnsUpTo(text, columns);
      EXPECT_EQ(fits[2], FitColumns(text, columns)) << text;
      EXPECT_EQ(fits[1], FitColumns(text, columns < 1 ? 0 : columns - 1)) << text;
      EXPECT_EQ(fits[0], FitColumns(text, columns < 2 ? 0 : columns - 2)) << text;
      // And a fourth, for a margin, in the same walk.
      for (std::size_t also : {columns, columns + 1, columns + 9}) {
        const std::array<Fit, 4> four = FitColumnsUpTo(text, columns, also);
        EXPECT_EQ(four[3], FitColumns(text, also)) << text << " in " << also;
        EXPECT_EQ(four[2], fits[2]) << text;
      }
    }
  }
}

TEST(DisplayWidthTest, WidthGrowsLinearlyWithLongLines) {
  // One cluster of many marks, and a long line of wide characters.
  std::string marks = "a";
  for (int i = 0; i < 100000; ++i) marks += "\xCC\x81";
  EXPECT_EQ(TextWidth(marks), 1u);
  EXPECT_EQ(ClusterEnd(marks, 0), marks.size());
  std::string wide;
  for (int i = 0; i < 200000; ++i) wide += "\xE4\xB8\xAD";
  EXPECT_EQ(TextWidth(wide), 400000u);
  EXPECT_EQ(FitColumns(wide, 399999).width, 399998u);
}

}  // namespace
}  // namespace velnor::text
