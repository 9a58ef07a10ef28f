/*
 * Checks text conversion in both directions between UTF-8 and the 8-bit sets. Text that a set can
 * hold must survive the round trip with nothing reported, and broken bytes must pass through
 * untouched. For clusters a set cannot hold, the cases pin down the mark written in the bytes and
 * the offset and column reported beside it.
 */
#include "text/transcode.h"

#include <gtest/gtest.h>

#include "text/display_width.h"
#include "text/utf8.h"

namespace velnor::text {
namespace {

TEST(TranscodeTest, EightBitLinesComeBackByteForByteAndOneColumnEach) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  for (Charset set : kCharsets) {
    if (!IsEightBit(set)) continue;
    SCOPED_TRACE(CharsetName(set));
    const std::string text = DecodeText(every_byte, set);
    EXPECT_TRUE(IsValidUtf8(text));
    // So a width in columns is a length in bytes, as it was before there
    // were widths: nothing written in code page 437 changes.
    EXPECT_EQ(TextWidth(text), 256u);
    // One column per character lets the cut land on exactly 200; a two-column character across the
    // limit could not fill it.
    EXPECT_EQ(FitColumns(text, 200).width, 200u);
    const Encoded again = EncodeText(text, set);
    EXPECT_EQ(again.bytes, every_byte);
    EXPECT_TRUE(again.unwritable.empty());
  }
}

TEST(TranscodeTest, RussianInEachOfItsSets) {
  const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD1\x91\xD0\xB6!";
  struct Case {
    Charset set;
    std::string bytes;
  } cases[] = {
      {Charset::kCp866, "\x8F\xE0\xA8\xA2\xA5\xE2, \xF1\xA6!"},
      {Charset::kKoi8R, "\xF0\xD2\xC9\xD7\xC5\xD4, \xA3\xD6!"},
      {Charset::kUtf8, utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CharsetName(c.set));
    EXPECT_EQ(DecodeText(c.bytes, c.set), utf8);
    const Encoded encoded = EncodeText(utf8, c.set);
    EXPECT_EQ(encoded.bytes, c.bytes);
    EXPECT_TRUE(encoded.unwritable.empty());
  }
}

TEST(TranscodeTest, BrokenUtf8PassesThroughUnchanged) {
  // 0xF6 can begin no sequence, E2 82 is cut short by the blank, and C3 A4 is a well-formed "ä".
  // Only that last pair becomes a different byte in code page 437, 0x84.
  const std::string line = "M\xF6ller \xE2\x82 ok \xC3\xA4";
  EXPECT_EQ(DecodeText(line, Charset::kUtf8), line);
  EXPECT_EQ(EncodeText(line, Charset::kUtf8).bytes, line);
  // Into an 8-bit set a byte that was not UTF-8 stays that byte.
  const Encoded cp437 = EncodeText(line, Charset::kCp437);
  EXPECT_EQ(cp437.bytes, "M\xF6ller \xE2\x82 ok \x84");
  EXPECT_TRUE(cp437.unwritable.empty());
}

// The literal is split before the "b" because that letter is a hex digit and would be read as part
// of the \xAD escape.
TEST(TranscodeTest, WhatASetCannotWriteIsNamedWithItsColumn) {
  // "a中b–😀 c…" into code page 437.
  const std::string text =
      "a\xE4\xB8\xAD"
      "b\xE2\x80\x93\xF0\x9F\x98\x80 c\xE2\x80\xA6";
  const Encoded encoded = EncodeText(text, Charset::kCp437);
  EXPECT_EQ(encoded.bytes, "a?b-? c...");
  // Offsets count bytes and columns count display cells. "中" begins at byte 1, column 2, and takes
  // three bytes but two columns, so "b" is at column 4, the dash at 5 and the emoji at byte 8,
  // column 6.
  const std::vector<Unwritable> expected = {{"\xE4\xB8\xAD", 1, 2}, {"\xF0\x9F\x98\x80", 8, 6}};
  EXPECT_EQ(encoded.unwritable, expected);
  // None is lost into UTF-8.
  EXPECT_EQ(EncodeText(text, Charset::kUtf8).bytes, text);
  EXPECT_TRUE(EncodeText(text, Charset::kUtf8).unwritable.empty());
}

TEST(TranscodeTest, ALineOfNothingButUnwritableCharactersStaysLinear) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "\xE4\xB8\xAD";
  const Encoded encoded = EncodeText(text, Charset::kKoi8R);
  EXPECT_EQ(encoded.bytes, std::string(20000, kUnwritableMark));
  ASSERT_EQ(encoded.unwritable.size(), 20000u);
  // The 19999 characters before the last take two columns each, and columns count from 1: 19999 *
  // 2 + 1 = 39999.
  EXPECT_EQ(encoded.unwritable.back().column, 39999u);
}

}  // namespace
}  // namespace velnor::text
