#pragma once

// The grapheme cluster rules behind `ClusterEnd` and the display widths, for
// the library's own files.

#include <utf8proc.h>

#include <cstddef>
#include <string_view>

#include "text/utf8.h"

namespace velnor::text::detail {

/// Whether no rule can join this character to its neighbour of the same
/// kind: an ordinary character, or a control (controls always break, but for
/// CR LF). Between two such characters there is a break whatever came
/// before, without asking the full rules.
inline bool BreaksPlainly(const utf8proc_property_t& p) {
  return p.boundclass == UTF8PROC_BOUNDCLASS_OTHER || p.boundclass == UTF8PROC_BOUNDCLASS_CONTROL;
}

/// The end of a cluster that is one ASCII character (ASCII before ASCII
/// always breaks, but for CR LF), or 0 when the cluster needs the full rules.
inline std::size_t AsciiClusterEnd(std::string_view text, std::size_t start) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(start) >= 0x80) return 0;
  if (start + 1 == text.size()) return start + 1;
  if (byte(start + 1) >= 0x80) return 0;
  return start + (byte(start) == '\r' && byte(start + 1) == '\n' ? 2 : 1);
}

/// Scans the cluster that begins at `start`, handing `each` every character
/// of it with its properties; gives the cluster's end.
template <typename Each>
std::size_t ScanCluster(std::string_view text, std::size_t start, Each&& each) {
  Utf8Char first = DecodeUtf8(text, start);
  std::size_t end = start + first.length;
  if (IsEscapedByte(first.ch)) {
    each(first.ch, nullptr);
    return end;
  }
  auto previous = static_cast<utf8proc_int32_t>(first.ch);
  const utf8proc_property_t* previous_p = utf8proc_get_property(previous);
  each(first.ch, previous_p);
  utf8proc_int32_t state = 0;
  while (end < text.size()) {
    Utf8Char next = DecodeUtf8(text, end);
    if (IsEscapedByte(next.ch)) break;
    const auto ch = static_cast<utf8proc_int32_t>(next.ch);
    const utf8proc_property_t* p = utf8proc_get_property(ch);
    if (BreaksPlainly(*previous_p) && BreaksPlainly(*p) && !(previous == '\r' && ch == '\n')) break;
    if (utf8proc_grapheme_break_stateful(previous, ch, &state)) break;
    each(next.ch, p);
    previous = ch;
    previous_p = p;
    end += next.length;
  }
  return end;
}

}  // namespace velnor::text::detail
