#pragma once

#include "text/charset.h"

namespace velnor::text {

/// A code point in capitals or in small letters, one code point for one
/// (utf8proc's mappings: "ß" in capitals is "ẞ", never "SS"), for Latin,
/// Greek, Cyrillic, Armenian and every other script with cases; any other
/// code point, an escaped byte too, stays.
char32_t ToUpper(char32_t ch);
char32_t ToLower(char32_t ch);

/// The same, kept to what a reply in `set` can hold: a letter whose other
/// case the set lacks stays as it is ("ÿ" in code page 437, which has no
/// "Ÿ"; "µ", whose capital is the Greek "Μ"), so that changing case never
/// makes a character the reply cannot be written with.
char32_t ToUpperIn(char32_t ch, Charset set);
char32_t ToLowerIn(char32_t ch, Charset set);

}  // namespace velnor::text
