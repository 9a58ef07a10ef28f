#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/charset.h"

namespace velnor::text {

// Text is decoded once where it comes in and encoded once where it goes out;
// in between it is UTF-8 (see utf8.h for bytes that are not).

/// A text in the bytes of `from` as UTF-8: each byte of an 8-bit set as its
/// character; UTF-8 as it is, broken bytes included.
std::string DecodeText(std::string_view bytes, Charset from);

/// A grapheme cluster that could be written neither as it is nor by a
/// stand-in (`Transliterate`).
struct Unwritable {
  std::string cluster;     ///< its UTF-8 (`CharLabel` names its code points)
  std::size_t offset = 0;  ///< where it begins in the text, in bytes
  std::size_t column = 1;  ///< the display column it begins at, from 1
  bool operator==(const Unwritable&) const = default;
};

/// What a cluster the set cannot write becomes in the bytes: a question mark,
/// always with its `Unwritable`.
inline constexpr char kUnwritableMark = '?';

struct Encoded {
  std::string bytes;
  std::vector<Unwritable> unwritable;  ///< in the order of the text
};

/// A UTF-8 text in the bytes of `to`. Into UTF-8 it stays as it is; into an
/// 8-bit set every character the set has becomes its byte (so a text decoded
/// from that set comes back byte for byte), an escaped byte becomes that byte,
/// and every other cluster becomes its stand-in or, where there is none,
/// `kUnwritableMark`, reported. A stand-in may be wider or narrower than the
/// cluster ("…" as "..."): convert a text where it comes in, so that it is
/// measured as it will be written.
Encoded EncodeText(std::string_view text, Charset to);

}  // namespace velnor::text
