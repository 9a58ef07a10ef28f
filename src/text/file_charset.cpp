/*
 * Gathers flags line by line, each changing at most once, and picks the set from them.
 */
#include "text/file_charset.h"

#include "text/utf8.h"

namespace velnor::text {

void FileCharset::Add(std::string_view line) {
  if (first_ && StartsWithByteOrderMark(line)) byte_order_mark_ = true;
  first_ = false;
  if (IsAscii(line)) return;
  ascii_ = false;
  if (valid_ && !IsValidUtf8(line)) valid_ = false;
}

Charset FileCharset::For(Charset reply) const {
  if (byte_order_mark_) return Charset::kUtf8;
  // ASCII alone is valid UTF-8 too, so `ascii_` keeps it in the reply's set.
  if (IsEightBit(reply)) return valid_ && !ascii_ ? Charset::kUtf8 : reply;
  return valid_ ? Charset::kUtf8 : Charset::kCp437;
}

}  // namespace velnor::text
