/*
 * Changes case through utf8proc's mappings, and for a reply's set keeps the result only where that
 * set can encode it.
 */
#include "text/letter_case.h"

#include <utf8proc.h>

#include "text/code_page.h"
#include "text/utf8.h"

namespace velnor::text {

namespace {

char32_t Mapped(char32_t ch, utf8proc_int32_t (*map)(utf8proc_int32_t)) {
  // Returned before the cast, so utf8proc never sees an escaped byte or a value beyond Unicode.
  if (IsEscapedByte(ch) || ch > 0x10FFFF) return ch;
  return static_cast<char32_t>(map(static_cast<utf8proc_int32_t>(ch)));
}

char32_t MappedIn(char32_t ch, Charset set, utf8proc_int32_t (*map)(utf8proc_int32_t)) {
  const char32_t other = Mapped(ch, map);
  if (other == ch) return ch;
  const CodePage* page = CodePageOf(set);
  // Without a page every mapping stands; with code page 437, "ÿ" maps to "Ÿ", `Encode` gives a
  // negative number and "ÿ" comes back.
  return page == nullptr || page->Encode(other) >= 0 ? other : ch;
}

}  // namespace

char32_t ToUpper(char32_t ch) {
  return Mapped(ch, utf8proc_toupper);
}

char32_t ToLower(char32_t ch) {
  return Mapped(ch, utf8proc_tolower);
}

char32_t ToUpperIn(char32_t ch, Charset set) {
  return MappedIn(ch, set, utf8proc_toupper);
}

char32_t ToLowerIn(char32_t ch, Charset set) {
  return MappedIn(ch, set, utf8proc_tolower);
}

}  // namespace velnor::text
