#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/charset.h"
#include "text/utf8.h"

namespace velnor::text {

/// The table of an 8-bit set: the character of each byte and back, taken from
/// glibc's iconv the first time the set is needed, so that a line costs one
/// look-up per byte.
///
/// Every byte of the five sets is a character, and each its own, so decoding
/// an 8-bit line and encoding it again gives it back byte for byte. Bytes 0
/// to 31 and 127 are the control characters U+0000 to U+001F and U+007F, in
/// code page 437 as in the others: iconv takes them so, and text keeps them
/// so (a kludge line's character 1 stays character 1). The screen shows those
/// bytes as the PC's glyphs by a table of its own. A byte the set does not
/// define (none of the five has one; every byte of a set iconv cannot give)
/// decodes as an escaped byte, as broken UTF-8 does, and so still comes out
/// as it went in.
class CodePage {
 public:
  explicit CodePage(Charset set);

  Charset charset() const { return charset_; }
  /// Whether iconv gave the table; without it only ASCII is known.
  bool available() const { return available_; }
  /// Whether each ASCII byte is that ASCII character (as in all five sets).
  bool ascii_is_itself() const { return ascii_is_itself_; }

  char32_t Decode(unsigned char byte) const { return decode_[byte]; }
  /// The UTF-8 form of the byte's character.
  std::string_view DecodeUtf8(unsigned char byte) const {
    return {utf8_[byte].bytes.data(), utf8_[byte].length};
  }
  /// Writes the UTF-8 form of the byte's character at `out`, which has room
  /// for four bytes; gives its length.
  std::size_t PutUtf8(unsigned char byte, char* out) const {
    std::memcpy(out, utf8_[byte].bytes.data(), 4);
    return utf8_[byte].length;
  }
  /// The byte of `ch`, or -1 when the set lacks it; an escaped byte is
  /// that byte.
  int Encode(char32_t ch) const {
    if (ch >= 0x10000) return -1;
    if (IsEscapedByte(ch)) return static_cast<int>(ch - kEscapeBase);
    const std::uint8_t block = block_of_[ch >> 8];
    return block == 0 ? -1 : blocks_[block - 1][ch & 0xFF];
  }

 private:
  struct Utf8Form {
    std::array<char, 4> bytes{};  ///< all four copied at once, `length` of them used
    std::size_t length = 0;
  };

  /// The bytes of the 256 characters that share all but their last 8 bits.
  using Block = std::array<std::int16_t, 256>;

  Charset charset_;
  bool available_ = false;
  bool ascii_is_itself_ = true;
  std::array<char32_t, 256> decode_{};
  std::array<Utf8Form, 256> utf8_{};
  // The byte of a character of the Basic Multilingual Plane (which holds
  // every character of the five sets) in two look-ups: its block's number
  // from 1 (0 for a block without any), then the byte in the block (or -1).
  std::array<std::uint8_t, 256> block_of_{};
  std::vector<Block> blocks_;
};

/// The table of an 8-bit set (built once, at the first call for it); null
/// for UTF-8.
const CodePage* CodePageOf(Charset set);

}  // namespace velnor::text
