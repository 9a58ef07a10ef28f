#pragma once

#include <string_view>

#include "text/charset.h"

namespace velnor::text {

/// The set a file inserted into a reply (a tagline file, an inserted text)
/// is read in, from what its own bytes say. Given the file line by line (a
/// line break never falls inside a UTF-8 character):
/// - a UTF-8 byte-order mark at its start makes it UTF-8;
/// - into an 8-bit reply, it is UTF-8 when all of it is valid UTF-8 and some
///   of it is not ASCII (8-bit text is almost never valid UTF-8 by chance),
///   else in the reply's set;
/// - into a UTF-8 reply, it is UTF-8 when all of it is valid UTF-8, else code
///   page 437, FidoNet's usual set, so that its bytes are converted rather
///   than left as broken UTF-8 in the reply.
class FileCharset {
 public:
  void Add(std::string_view line);
  Charset For(Charset reply) const;

 private:
  bool first_ = true;
  bool byte_order_mark_ = false;
  bool valid_ = true;
  bool ascii_ = true;
};

}  // namespace velnor::text
