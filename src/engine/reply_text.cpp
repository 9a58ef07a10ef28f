#include "engine/reply_text.h"

#include <algorithm>

#include "core/text.h"
#include "text/display_width.h"
#include "text/grapheme.h"
#include "text/letter_case.h"
#include "text/transcode.h"
#include "text/utf8.h"

namespace velnor {

namespace {

/// The byte of an 8-bit set that stands for `ch`, or `fallback` when the set
/// has no byte of its own for it.
unsigned char ByteOf(char32_t ch, text::Charset set, unsigned char fallback) {
  std::string utf8;
  text::AppendUtf8(utf8, ch);
  const text::Encoded e = text::EncodeText(utf8, set);
  return e.unwritable.empty() && e.bytes.size() == 1 ? static_cast<unsigned char>(e.bytes[0])
                                                     : fallback;
}

/// Whether a UTF-8 text surely fits in `columns` without a walk over its
/// clusters: a character takes no more columns than it has bytes, nor more
/// than its bound from the bytes. That bound is at least half the bytes, so
/// a text of more than twice the bytes is not read for it: the rest of a
/// huge line is measured only as far as a line goes.
bool BoundWithin(std::string_view s, std::size_t columns) {
  return s.size() <= columns || (s.size() / 2 <= columns && text::WidthBound(s) <= columns);
}

}  // namespace

ReplyText::ReplyText(text::Charset set) : set_(set), utf8_(set == text::Charset::kUtf8) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (set == text::Charset::kCp437 || utf8_) {
      capital_[byte] = static_cast<unsigned char>(ToCapital(static_cast<char>(byte)));
      small_[byte] = static_cast<unsigned char>(ToSmall(static_cast<char>(byte)));
      continue;
    }
    const std::string decoded = text::DecodeText(std::string(1, static_cast<char>(byte)), set);
    const char32_t ch = text::DecodeUtf8(decoded, 0).ch;
    capital_[byte] = ByteOf(text::ToUpperIn(ch, set), set, byte);
    small_[byte] = ByteOf(text::ToLowerIn(ch, set), set, byte);
  }
}

std::size_t ReplyText::Utf8Width(std::string_view s) const {
  return text::IsAscii(s) ? s.size() : text::TextWidth(s);
}

// A character takes no more columns than it has bytes.
std::size_t ReplyText::Fit(std::string_view s, std::size_t columns) const {
  if (!utf8_ || s.size() <= columns) return std::min(s.size(), columns);
  return text::FitColumns(s, columns).bytes;
}

std::array<std::size_t, 3> ReplyText::Utf8FitUpTo(std::string_view s, std::size_t columns) const {
  auto below = [columns](std::size_t n) { return columns < n ? 0 : columns - n; };
  if (BoundWithin(s, below(2))) return {s.size(), s.size(), s.size()};
  const std::array<text::Fit, 3> fits = text::FitColumnsUpTo(s, columns);
  return {fits[0].bytes, fits[1].bytes, fits[2].bytes};
}

std::array<std::size_t, 4> ReplyText::FitUpTo(std::string_view s, std::size_t columns,
                                              std::size_t also) const {
  if (!utf8_ || also < columns) {
    const std::array<std::size_t, 3> fits = FitUpTo(s, columns);
    const std::size_t fourth = also + 1 == columns   ? fits[1]
                               : also + 2 == columns ? fits[0]
                                                     : Fit(s, also);
    return {fits[0], fits[1], fits[2], fourth};
  }
  if (BoundWithin(s, columns < 2 ? 0 : columns - 2))
    return {s.size(), s.size(), s.size(), s.size()};
  const std::array<text::Fit, 4> fits = text::FitColumnsUpTo(s, columns, also);
  return {fits[0].bytes, fits[1].bytes, fits[2].bytes, fits[3].bytes};
}

std::size_t ReplyText::FirstEnd(std::string_view s) const {
  return utf8_ ? text::ClusterEnd(s, 0) : 1;
}

ReplyText::Char ReplyText::At(std::string_view s, std::size_t at) const {
  if (!utf8_) return {static_cast<unsigned char>(s[at]), 1};
  const text::Utf8Char c = text::DecodeUtf8(s, at);
  return {c.ch, c.length};
}

char32_t ReplyText::Capital(char32_t ch) const {
  if (!utf8_) return capital_[ch & 0xFF];
  return ch < 0x80 ? capital_[ch] : text::ToUpper(ch);
}

char32_t ReplyText::Small(char32_t ch) const {
  if (!utf8_) return small_[ch & 0xFF];
  return ch < 0x80 ? small_[ch] : text::ToLower(ch);
}

void ReplyText::Append(std::string& out, char32_t ch) const {
  if (utf8_ && ch >= 0x80)
    text::AppendUtf8(out, ch);
  else
    out.push_back(static_cast<char>(ch));
}

}  // namespace velnor
