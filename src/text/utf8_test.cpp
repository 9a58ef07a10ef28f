/*
 * Checks that decoding text to code points and encoding it again loses nothing, even when the
 * bytes are not valid UTF-8. A byte outside any well-formed sequence becomes a code point of its
 * own, offset from kEscapeBase, which AppendUtf8 turns back into that byte. The tests share one
 * decoding loop and one helper for naming such escapes.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velnor::text {
namespace {

/// The code points of a text, decoding from its start to its end.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  // No increment here: the decoded length moves the index, so it must be at least 1 or the loop
  // never ends.
  for (std::size_t i = 0; i < text.size();) {
    Utf8Char c = DecodeUtf8(text, i);
    out.push_back(c.ch);
    i += c.length;
  }
  return out;
}

constexpr char32_t Escaped(unsigned byte) {
  return kEscapeBase + byte;
}

TEST(Utf8Test, DecodesWellFormedSequencesAndEscapesEveryOtherByte) {
  struct Case {
    std::string text;
    std::vector<char32_t> chars;
  } cases[] = {
      {"J\xC3\xBCrgen", {U'J', U'ü', U'r', U'g', U'e', U'n'}},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", {U'€', 0x1F600}},
      {std::string("a\0b", 3), {U'a', 0, U'b'}},
      {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
      // Latin-1 in a UTF-8 line: each byte stands for itself.
      {"M\xF6ller", {U'M', Escaped(0xF6), U'l', U'l', U'e', U'r'}},
      {"\x80\xBF", {Escaped(0x80), Escaped(0xBF)}},  // stray continuations
      {"\xE2\x82"
       "a",
       {Escaped(0xE2), Escaped(0x82), U'a'}},                           // cut short
      {"\xE2\x82", {Escaped(0xE2), Escaped(0x82)}},                     // cut by the line's end
      {"\xC0\xAF", {Escaped(0xC0), Escaped(0xAF)}},                     // overlong "/"
      {"\xE0\x80\xAF", {Escaped(0xE0), Escaped(0x80), Escaped(0xAF)}},  // overlong
      {"\xED\xA0\x80", {Escaped(0xED), Escaped(0xA0), Escaped(0x80)}},  // a surrogate
      {"\xF4\x90\x80\x80",
       {Escaped(0xF4), Escaped(0x90), Escaped(0x80), Escaped(0x80)}},  // past U+10FFFF
      {"\xF8\x88\x80\x80\x80",
       {Escaped(0xF8), Escaped(0x88), Escaped(0x80), Escaped(0x80), Escaped(0x80)}},
      {"\xFF\xFE", {Escaped(0xFF), Escaped(0xFE)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CodePoints(c.text), c.chars);
    // Encodes the expected code points, not the decoded ones, so a decoder error cannot hide an
    // encoder error.
    std::string again;
    for (char32_t ch : c.chars) AppendUtf8(again, ch);
    EXPECT_EQ(again, c.text) << "not the same bytes again";
    // A text counts as valid exactly when its expected list holds no escape; the embedded NUL is
    // therefore valid.
    const bool escapes = std::any_of(c.chars.begin(), c.chars.end(), IsEscapedByte);
    EXPECT_EQ(IsValidUtf8(c.text), !escapes);
  }
}

TEST(Utf8Test, EveryByteStringComesBackByteForByte) {
  // All 256 bytes and all pairs of the high ones, in and out of sequences.
  std::string text;
  for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
  // The second byte steps by 7, from 0x80 to 0xFE, so each high first byte meets 19 second bytes.
  for (int a = 0x80; a < 0x100; ++a)
    for (int b = 0x80; b < 0x100; b += 7) text += {static_cast<char>(a), static_cast<char>(b)};
  std::string again;
  for (char32_t ch : CodePoints(text)) AppendUtf8(again, ch);
  EXPECT_EQ(again, text);
}

TEST(Utf8Test, AsciiByteOrderMarkAndLabels) {
  EXPECT_TRUE(IsAscii("plain text, long enough for a word at a time\x7F"));
  // Differs from the line above only in its 45th and last byte, which lies past the last whole
  // 8-byte word.
  EXPECT_FALSE(IsAscii("plain text, long enough for a word at a time\x80"));
  EXPECT_FALSE(IsAscii("\xC3\xA4"));
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(StartsWithByteOrderMark("\xEF\xBB\xBFHello"));
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBFHello"), "Hello");
  // Two of the mark's three bytes are no mark, so nothing is removed.
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBBHello"), "\xEF\xBBHello");
  EXPECT_EQ(CharLabel(U'€'), "U+20AC");
  EXPECT_EQ(CharLabel(0x1F600), "U+1F600");
  EXPECT_EQ(CharLabel(Escaped(0xE9)), "byte 0xE9");
}

}  // namespace
}  // namespace velnor::text
