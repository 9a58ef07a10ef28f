#include "text/display_width.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "text/grapheme.h"
#include "text/utf8.h"

namespace velnor::text {
namespace {

std::vector<std::string_view> ClustersOf(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::string_view cluster : Clusters(text)) out.push_back(cluster);
  return out;
}

// The longest start of a text that fits, found cluster by cluster on their own.
Fit GreedyFit(std::string_view text, std::size_t columns) {
  Fit fit;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = ClusterEnd(text, at);
    const auto width = static_cast<std::size_t>(ClusterWidth(text.substr(at, end - at)));
    if (fit.width + width > columns) break;
    fit = {end, fit.width + width};
    at = end;
  }
  return fit;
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
      {"skin tone on a letter",
       "a\xF0\x9F\x8F\xBD"
       "b",
       {"a\xF0\x9F\x8F\xBD", "b"},
       3},
      {"emoji between letters",
       "a\xF0\x9F\x8E\x89"
       "b",
       {"a", "\xF0\x9F\x8E\x89", "b"},
       4},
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
    auto reference = [&text](std::size_t columns) { return GreedyFit(text, columns); };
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

// The bound from the bytes is never below the width, broken and cut-off
// characters included, and is the width itself for letters and ideographs,
// so that lines of them skip the measure.
TEST(DisplayWidthTest, BoundFromTheBytesIsNeverBelowTheWidth) {
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    ASSERT_LE(CharWidth(ch), ch < 0x800 ? 1 : 2) << std::hex << static_cast<std::uint32_t>(ch);
  }
  const std::string pieces[] = {"a",
                                "\xC3\xBC",
                                "\xD0\xB6",
                                "\xE4\xB8\xAD",
                                "\xF0\x9F\x98\x80",
                                "\xF0\x9F\x8F\xBD",
                                "\xCC\x81",
                                "\xEF\xB8\x8F",
                                "\xF0\x9F\x87\xA9",
                                "\x80",
                                "\xB8",
                                "\xE4",
                                "\xF0\x9F",
                                "\xC0\x80",
                                "\xC1\xBF",
                                "\xFF",
                                "\xE0\x80\x80",
                                "\xE0\xA4\x95",
                                "\xED\xA0\x80",
                                "\xED\x9F\xBF",
                                "\xF0\x80\x80\x80",
                                "\xF4\x90\x80\x80",
                                "\xF4\x8F\xBF\xBF",
                                "\r\n",
                                " "};
  std::uint32_t state = 11;
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(round % 40);
    for (int i = 0; i < count; ++i) {
      state = state * 1664525u + 1013904223u;
      text += pieces[(state >> 8) % std::size(pieces)];
    }
    EXPECT_LE(TextWidth(text), WidthBound(text)) << text;
    EXPECT_LE(WidthBound(text), text.size()) << text;
    EXPECT_GE(2 * WidthBound(text), text.size()) << text;
  }
  struct Case {
    std::string text;
    std::size_t bound;
  };
  const std::string cyrillic = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ";
  const std::string chinese = "\xE5\x8C\x97\xE4\xBA\xAC ";
  const Case cases[] = {
      {cyrillic + cyrillic + cyrillic, 21},
      {chinese +
           "Gr\xC3\xBC\xC3\x9F"
           "e " +
           chinese + chinese,
       21},
      {"sixteen ASCII by" + cyrillic + "\xF0\x9F\x8E\x89", 25},
      // A character cut off at the end, or an overlong one, is its bytes.
      {cyrillic + cyrillic + "\xE4\xB8", 28},
      {cyrillic + "\xF0\x80\x80\x80" + cyrillic, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WidthBound(c.text), c.bound) << c.text;
    EXPECT_LE(TextWidth(c.text), c.bound) << c.text;
  }
}

// Long runs of letters are measured sixteen bytes at a time; where a
// character, a cluster or CR LF lies across the edge of such a chunk, or
// something that is not plain lies in it, the fits stay those found cluster
// by cluster.
TEST(DisplayWidthTest, FitsAcrossChunksOfSixteenBytes) {
  const std::string a15 = "abcdefghijklmno";  // fifteen bytes
  const std::string yo8 = "\xD1\x91\xD1\x91\xD1\x91\xD1\x91\xD1\x91\xD1\x91\xD1\x91\xD1\x91";
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
  } cases[] = {
      {"a letter across bytes 15 and 16", a15 + "\xC3\xBC" + a15, 31},
      {"a mark right after sixteen bytes", yo8 + "\xCC\x81" + a15, 23},
      {"a mark right after fifteen bytes", a15 + "\xCC\x81" + a15, 30},
      {"a mark on the last letter of a chunk", "a" + yo8 + "\xCC\x81" + a15, 24},
      {"CR LF across bytes 15 and 16", a15 + "\r\n" + a15, 31},
      {"CR LF inside a chunk", "abc\r\n" + a15 + a15, 34},
      {"an ideograph across bytes 15 to 17", "abcdefghijklmn" + std::string("\xE4\xB8\xAD") + a15,
       31},
      {"an ideograph across bytes 16 to 18", a15 + "\xE6\x96\x87" + a15, 32},
      {"a copyright sign among letters",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xC2\xA9 " +
           yo8 + a15,
       31},
      {"a hexagram among ideographs", "\xE4\xB8\xAD\xE4\xB7\x80\xE4\xB8\xAD\xE4\xB8\xAD" + a15, 22},
      {"a letter cut at byte 15", a15 + "\xC3" + a15, 31},
      {"an ideograph cut at byte 16", a15 + "\xE4\xB8" + a15, 32},
      {"a stray continuation byte", yo8.substr(1) + a15 + a15, 38},
      {"Greek, Cyrillic and Armenian", "\xCE\xB1\xCF\x89\xD0\x96\xD3\x98\xD5\xA1" + yo8 + a15, 28},
      // The same where one block of 16 bytes follows another.
      {"a hexagram across bytes 31 to 33", a15 + a15 + "p\xE4\xB7\x80" + yo8, 40},
      {"a copyright sign across bytes 31 and 32", a15 + a15 + "p\xC2\xA9" + yo8, 40},
      {"a copyright sign as a picture", a15 + a15 + "\xC2\xA9\xEF\xB8\x8F" + yo8, 40},
      {"a mark right after 32 bytes", yo8 + yo8 + "\xCC\x81" + a15, 31},
      {"a letter cut at byte 31", a15 + "p" + a15 + "\xC3" + a15, 47},
      {"an ideograph across bytes 31 to 33", a15 + a15 + "p\xE4\xB8\xAD" + a15, 48},
      {"an emoji in the third block", a15 + a15 + "pq\xF0\x9F\x8E\x89" + a15 + a15, 64},
      {"a skin tone in the third block", a15 + a15 + "pq\xF0\x9F\x8F\xBD" + a15 + a15, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextWidth(c.text), c.width);
    for (std::size_t columns = 0; columns <= c.width + 1; ++columns)
      EXPECT_EQ(FitColumns(c.text, columns), GreedyFit(c.text, columns)) << columns;
  }
  // Every character of the plane, and of the planes of pictographs and
  // tags, at each place in the first and second chunk, after and before
  // letters.
  const std::string letters = "bcdefghijklmnopq" + a15 + "rs";
  for (char32_t ch = 0; ch < 0xE1000; ch = ch == 0x1FFFF ? 0xE0000 : ch + 1) {
    std::string text = letters.substr(0, ch % (letters.size() + 1));
    AppendUtf8(text, ch);
    text += yo8;
    EXPECT_EQ(TextWidth(text), GreedyFit(text, std::string_view::npos).width)
        << static_cast<std::uint32_t>(ch);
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
