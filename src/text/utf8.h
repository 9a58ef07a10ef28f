#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velnor::text {

// Text inside the program is UTF-8. A byte that does not begin a well-formed
// UTF-8 sequence (a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, a value past U+10FFFF) is not replaced: it decodes as the
// code point kEscapeBase + byte, one for every such byte, and encodes back as
// that byte. So a line with broken bytes, from a reply or from a file, comes
// out unchanged, and nothing decodes to the same character as such a byte:
// U+DC80 to U+DCFF are surrogates, which well-formed UTF-8 never carries.
inline constexpr char32_t kEscapeBase = 0xDC00;

/// Whether `ch` stands for a byte that was not UTF-8.
constexpr bool IsEscapedByte(char32_t ch) {
  return ch >= kEscapeBase + 0x80 && ch <= kEscapeBase + 0xFF;
}

/// One character of a UTF-8 text and the bytes it takes (1 to 4).
struct Utf8Char {
  char32_t ch = 0;
  std::size_t length = 1;
};

Utf8Char DecodeUtf8Slowly(std::string_view text, std::size_t pos);

/// The character that begins at `pos` (which must lie inside the text).
inline Utf8Char DecodeUtf8(std::string_view text, std::size_t pos) {
  // Well-formed characters without a call; the rest is escaped bytes.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned b0 = at(0);
  if (b0 < 0x80) return {b0, 1};
  const std::size_t left = text.size() - pos;
  if (b0 >= 0xC2 && b0 < 0xE0 && left >= 2 && (at(1) & 0xC0) == 0x80)
    return {static_cast<char32_t>((b0 & 0x1F) << 6 | (at(1) & 0x3F)), 2};
  if (b0 >= 0xE0 && b0 < 0xF0 && left >= 3 && (at(1) & 0xC0) == 0x80 && (at(2) & 0xC0) == 0x80) {
    const char32_t ch = (b0 & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
    // Not an overlong form, nor a surrogate.
    if (ch >= 0x800 && (ch < 0xD800 || ch > 0xDFFF)) return {ch, 3};
  } else if (b0 >= 0xF0 && b0 < 0xF5 && left >= 4 && (at(1) & 0xC0) == 0x80 &&
             (at(2) & 0xC0) == 0x80 && (at(3) & 0xC0) == 0x80) {
    const char32_t ch =
        (b0 & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
    if (ch >= 0x10000 && ch <= 0x10FFFF) return {ch, 4};
  }
  return DecodeUtf8Slowly(text, pos);
}

/// Appends the UTF-8 form of `ch`; an escaped byte appends that byte.
void AppendUtf8(std::string& out, char32_t ch);

/// The end of the ASCII bytes from `start` on (a look at eight at a time).
std::size_t AsciiEnd(std::string_view text, std::size_t start = 0);
inline bool IsAscii(std::string_view text) {
  return AsciiEnd(text) == text.size();
}
/// Whether every byte belongs to a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view text);

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool StartsWithByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}

inline std::string_view WithoutByteOrderMark(std::string_view text) {
  return StartsWithByteOrderMark(text) ? text.substr(kByteOrderMark.size()) : text;
}

/// How a message names a character it cannot show: "U+20AC", or "byte 0xE9"
/// for an escaped byte.
std::string CharLabel(char32_t ch);

}  // namespace velnor::text
