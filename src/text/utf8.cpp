/*
 * Reads, writes and checks UTF-8 in which broken bytes are kept as escaped code points. One
 * routine decides what is well-formed, and both the slow decoder and the validity check rely on
 * it, so they agree on where a broken byte lies. Decoding turns such a byte into an escape and
 * appending turns the escape back into the byte, which makes the round trip lossless.
 */
#include "text/utf8.h"

#include <cstdio>
#include <cstring>

namespace velnor::text {

namespace {

constexpr bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

/// The length of the well-formed sequence at `pos`, 0 when there is none
/// (the table of well-formed byte sequences of the Unicode standard).
std::size_t WellFormedLength(std::string_view text, std::size_t pos) {
  // Past the end this gives 0, which is no continuation byte, so a sequence cut short by the end
  // of the text fails the ordinary tests below.
  const auto at = [&](std::size_t i) -> unsigned char {
    return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0;
  };
  const unsigned char b0 = at(0), b1 = at(1);
  if (b0 < 0x80) return 1;
  // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms of
  // ASCII.
  if (b0 < 0xC2) return 0;
  if (b0 < 0xE0) return IsContinuation(b1) ? 2 : 0;
  // Only the second byte has a range that depends on the first. After 0xE0 it starts at 0xA0,
  // since E0 A0 80 is U+0800 and anything lower would fit in two bytes.
  unsigned low = 0x80, high = 0xBF;
  if (b0 == 0xE0) low = 0xA0;
  if (b0 == 0xED) high = 0x9F;  // not the surrogates
  if (b0 == 0xF0) low = 0x90;
  if (b0 == 0xF4) high = 0x8F;  // not past U+10FFFF
  if (b0 > 0xF4 || b1 < low || b1 > high) return 0;
  if (!IsContinuation(at(2))) return 0;
  if (b0 < 0xF0) return 3;
  return IsContinuation(at(3)) ? 4 : 0;
}

}  // namespace

Utf8Char DecodeUtf8Slowly(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  switch (WellFormedLength(text, pos)) {
    case 1:
      return {byte(0), 1};
    case 2:
      return {static_cast<char32_t>((byte(0) & 0x1F) << 6 | (byte(1) & 0x3F)), 2};
    case 3:
      return {
          static_cast<char32_t>((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)),
          3};
    case 4:
      return {static_cast<char32_t>((byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 |
                                    (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F)),
              4};
    default:
      // Takes one byte only, so the next one is examined afresh: E2 82 before a blank gives U+DCE2
      // and U+DC82. Bytes below 0x80 never get here, which keeps the result within the escape
      // range.
      return {kEscapeBase + byte(0), 1};
  }
}

void AppendUtf8(std::string& out, char32_t ch) {
  const auto put = [&](char32_t v) { out.push_back(static_cast<char>(v)); };
  // Has to come before the range tests: U+DCE9 is below 0x10000 and would otherwise be written as
  // three bytes instead of 0xE9.
  if (IsEscapedByte(ch)) {
    put(ch - kEscapeBase);
  } else if (ch < 0x80) {
    put(ch);
  } else if (ch < 0x800) {
    put(0xC0 | ch >> 6);
    put(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
    put(0xE0 | ch >> 12);
    put(0x80 | (ch >> 6 & 0x3F));
    put(0x80 | (ch & 0x3F));
  } else {
    put(0xF0 | ch >> 18);
    put(0x80 | (ch >> 12 & 0x3F));
    put(0x80 | (ch >> 6 & 0x3F));
    put(0x80 | (ch & 0x3F));
  }
}

std::size_t AsciiEnd(std::string_view text, std::size_t start) {
  std::size_t end = start;
  for (unsigned long long word; end + 8 <= text.size(); end += 8) {
    // Copied because the text need not be aligned for a word. Byte order does not matter, as the
    // mask tests the top bit of all eight bytes.
    std::memcpy(&word, text.data() + end, 8);
    // Stops at the start of this word; the loop below finds the exact byte, and also handles a
    // tail shorter than eight.
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  return end;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = WellFormedLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string CharLabel(char32_t ch) {
  // Room enough for the longest label, "U+" with eight hex digits and the terminator.
  char label[16];
  if (IsEscapedByte(ch))
    std::snprintf(label, sizeof label, "byte 0x%02X", static_cast<unsigned>(ch - kEscapeBase));
  else
    std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(ch));
  return label;
}

}  // namespace velnor::text
