#include "text/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <optional>

#include "text/utf8.h"

namespace velnor::text {

namespace {

/// The set's name for iconv.
const char* IconvName(Charset set) {
  switch (set) {
    case Charset::kCp437:
      return "IBM437";
    case Charset::kCp850:
      return "IBM850";
    case Charset::kCp866:
      return "IBM866";
    case Charset::kKoi8R:
      return "KOI8-R";
    case Charset::kLatin1:
      return "ISO-8859-1";
    case Charset::kUtf8:
      break;
  }
  return "UTF-8";
}

/// The character iconv gives for one byte, or nothing where it gives none.
std::optional<char32_t> ConvertByte(iconv_t cd, unsigned char byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start for each byte
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = 1, out_left = sizeof out;
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 || sizeof out - out_left != 4)
    return std::nullopt;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

}  // namespace

CodePage::CodePage(Charset set) : charset_(set) {
  iconv_t cd = iconv_open("UTF-32LE", IconvName(set));
  available_ = cd != reinterpret_cast<iconv_t>(-1);
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    std::optional<char32_t> ch;
    if (available_) ch = ConvertByte(cd, byte);
    if (!ch && b < 0x80 && !available_) ch = byte;
    decode_[b] = ch.value_or(kEscapeBase + byte);
    if (b < 0x80 && decode_[b] != byte) ascii_is_itself_ = false;
  }
  if (available_) iconv_close(cd);

  for (int b = 0; b < 256; ++b) {
    std::string form;
    AppendUtf8(form, decode_[b]);
    utf8_[b].length = form.size();
    std::copy(form.begin(), form.end(), utf8_[b].bytes.begin());
    const char32_t ch = decode_[b];
    if (IsEscapedByte(ch) || ch >= 0x10000) continue;
    std::uint8_t& block = block_of_[ch >> 8];
    if (block == 0) {
      blocks_.emplace_back().fill(-1);
      block = static_cast<std::uint8_t>(blocks_.size());
    }
    // The first byte of a character stays its byte should a set have two.
    std::int16_t& byte = blocks_[block - 1][ch & 0xFF];
    if (byte < 0) byte = static_cast<std::int16_t>(b);
  }
}

const CodePage* CodePageOf(Charset set) {
  // Built on first use: a run in code page 437 never asks iconv for the others.
  switch (set) {
    case Charset::kCp437: {
      static const CodePage page(Charset::kCp437);
      return &page;
    }
    case Charset::kCp850: {
      static const CodePage page(Charset::kCp850);
      return &page;
    }
    case Charset::kCp866: {
      static const CodePage page(Charset::kCp866);
      return &page;
    }
    case Charset::kKoi8R: {
      static const CodePage page(Charset::kKoi8R);
      return &page;
    }
    case Charset::kLatin1: {
      static const CodePage page(Charset::kLatin1);
      return &page;
    }
    case Charset::kUtf8:
      break;
  }
  return nullptr;
}

}  // namespace velnor::text
