/*
 * Finds replacement bytes for a grapheme cluster that an 8-bit page cannot write directly. The
 * cluster is normalised by utf8proc and tried whole in its composed form; failing that, its
 * compatibility form is taken character by character through a chain of fallbacks. One character
 * without a replacement fails the whole cluster, so a caller never gets part of one. An empty
 * result is a success, distinct from no result.
 */
#include "text/transliteration.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace velnor::text {

namespace {

// Holds mainly characters that Unicode normalisation leaves alone, such as "ø", "ł" or "ß", which
// have no decomposition to fall back on. An empty view means no entry, so an entry's text must not
// be empty, and it must be ASCII because it is appended without going through the page.
std::string_view FixedStandIn(char32_t ch) {
  static constexpr std::pair<char32_t, std::string_view> kStandIns[] = {
      {0x2018, "'"},  {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},   {0x2032, "'"},
      {0x02BC, "'"},  {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},
      {0x2033, "\""}, {0x00AB, "\""},  {0x00BB, "\""},  {0x2039, "<"},   {0x203A, ">"},
      {0x2010, "-"},  {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
      {0x2015, "-"},  {0x2212, "-"},   {0x2044, "/"},   {0x2215, "/"},   {0x2022, "*"},
      {0x00B7, "."},  {0x00D7, "x"},   {0x2190, "<-"},  {0x2192, "->"},  {0x00DF, "ss"},
      {0x1E9E, "SS"}, {0x00C6, "AE"},  {0x00E6, "ae"},  {0x0152, "OE"},  {0x0153, "oe"},
      {0x00D8, "O"},  {0x00F8, "o"},   {0x0110, "D"},   {0x0111, "d"},   {0x00D0, "D"},
      {0x00F0, "d"},  {0x0141, "L"},   {0x0142, "l"},   {0x00DE, "TH"},  {0x00FE, "th"},
      {0x0131, "i"},  {0x20AC, "EUR"}, {0x00A9, "(C)"}, {0x00AE, "(R)"},
  };
  for (const auto& [known, stand_in] : kStandIns)
    if (known == ch) return stand_in;
  return {};
}

/// The code points of a text after a utf8proc mapping; empty where it fails.
std::vector<char32_t> Normalised(std::string_view text, utf8proc_option_t options) {
  utf8proc_uint8_t* mapped = nullptr;
  utf8proc_ssize_t size =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &mapped, options);
  // utf8proc allocates the result with malloc and leaves freeing it to the caller. The owner is
  // set up before the size check so that every return releases it.
  std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(mapped, &std::free);
  std::vector<char32_t> out;
  if (size < 0) return out;
  std::string_view result(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < result.size();) {
    Utf8Char c = DecodeUtf8(result, i);
    out.push_back(c.ch);
    i += c.length;
  }
  return out;
}

/// Appends the page's bytes for every character, or gives false.
bool AppendAll(std::string& out, const std::vector<char32_t>& chars, const CodePage& page) {
  // A failure leaves the bytes of the earlier characters in the output, so the caller has to clear
  // or drop it.
  for (char32_t ch : chars) {
    int byte = page.Encode(ch);
    if (byte < 0) return false;
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

bool Invisible(const utf8proc_property_t& p) {
  return p.category == UTF8PROC_CATEGORY_MN || p.category == UTF8PROC_CATEGORY_ME || p.ignorable;
}

/// The bytes for one character of the compatibility form.
bool AppendStandIn(std::string& out, char32_t ch, const CodePage& page) {
  // The page comes first, so that "ß" stays one byte where the page has it instead of becoming
  // "ss", and an invisible character the page has is kept.
  if (int byte = page.Encode(ch); byte >= 0) {
    out.push_back(static_cast<char>(byte));
    return true;
  }
  const auto cp = static_cast<utf8proc_int32_t>(ch);
  // Success with nothing appended: the keycap "1", U+FE0F, U+20E3 comes out as just "1".
  if (Invisible(*utf8proc_get_property(cp))) return true;
  if (std::string_view fixed = FixedStandIn(ch); !fixed.empty()) {
    out += fixed;  // ASCII, which every page has
    return true;
  }
  utf8proc_int32_t parts[32];
  utf8proc_ssize_t n = utf8proc_decompose_char(
      cp, parts, 32,
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK),
      nullptr);
  // A negative count is an error, and a count above 32 is the room that would have been needed, in
  // which case the buffer does not hold the full decomposition.
  if (n <= 0 || n > 32) return false;
  std::vector<char32_t> base(parts, parts + n);
  // Nothing was taken apart, and the page has already refused this character above.
  if (base.size() == 1 && base[0] == ch) return false;
  return AppendAll(out, base, page);
}

}  // namespace

std::optional<std::string> Transliterate(std::string_view cluster, const CodePage& page) {
  // utf8proc takes no broken bytes: without this they would map to nothing
  // and vanish as an empty stand-in.
  if (cluster.empty() || !IsValidUtf8(cluster)) return std::nullopt;
  std::string out;
  // Combining enumerators with | gives an int in C++, hence the casts back to the option type.
  const auto stable = static_cast<int>(UTF8PROC_STABLE);
  if (AppendAll(out, Normalised(cluster, static_cast<utf8proc_option_t>(stable | UTF8PROC_COMPOSE)),
                page))
    return out;
  // The composed attempt may have written some characters before it failed.
  out.clear();
  std::vector<char32_t> compat = Normalised(
      cluster, static_cast<utf8proc_option_t>(stable | UTF8PROC_COMPOSE | UTF8PROC_COMPAT));
  if (compat.empty()) return std::nullopt;
  for (char32_t ch : compat)
    if (!AppendStandIn(out, ch, page)) return std::nullopt;
  return out;
}

std::optional<char32_t> ComposedCharacter(std::string_view cluster) {
  const std::vector<char32_t> composed =
      Normalised(cluster, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // Broken bytes make the mapping fail and give an empty list, so they end here too.
  if (composed.size() != 1) return std::nullopt;
  return composed.front();
}

}  // namespace velnor::text
