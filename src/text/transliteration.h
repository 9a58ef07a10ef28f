#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/code_page.h"

namespace velnor::text {

/// The stand-in for a grapheme cluster (UTF-8) that `page` lacks, in the
/// page's bytes; nothing where there is none. In this order:
/// 1. The cluster composed (a letter followed by its accent as one
///    character, "e" and U+0301 as "é"), where the page has that.
/// 2. Else each character of its compatibility form (NFKC: "…" as "...",
///    "½" as "1⁄2", "ﬁ" as "fi", "™" as "TM", a full-width "Ａ" as "A", a
///    no-break or other wide space as a blank), each by the first of:
///    - the character itself, where the page has it;
///    - nothing, for a combining mark (the letter before it stands without
///      it) and a character that is invisible anyway (joiners, zero width
///      space, variation selectors, the soft hyphen);
///    - a fixed stand-in: "‘ ’ ‚ ‛ ′ ʼ" as "'", "“ ” „ ‟ ″ « »" as '"',
///      "‹ ›" as "< >", the dashes and the minus "‐ ‑ ‒ – — ― −" as "-",
///      "⁄ ∕" as "/", "•" as "*", "·" as ".", "×" as "x", "← →" as "<- ->",
///      "ß ẞ" as "ss SS", "Æ æ Œ œ" as "AE ae OE oe", "Ø ø" as "O o",
///      "Đ đ Ð ð" as "D d D d", "Ł ł" as "L l", "Þ þ" as "TH th", "ı" as "i",
///      "€" as "EUR", "©" as "(C)", "®" as "(R)";
///    - its decomposition without its marks ("é" as "e", "ё" as "е", "ŝ"
///      as "s"), where the page has all of that.
/// A cluster with a character none of these give (a Cyrillic letter in
/// code page 437, a Chinese character or an emoji in any 8-bit set) has no
/// stand-in; nor has a broken byte, which is written as itself.
std::optional<std::string> Transliterate(std::string_view cluster, const CodePage& page);

/// The one character a grapheme cluster composes to ("e" and U+0301 as
/// "é"), if its composed form (NFC) is one.
std::optional<char32_t> ComposedCharacter(std::string_view cluster);

}  // namespace velnor::text
