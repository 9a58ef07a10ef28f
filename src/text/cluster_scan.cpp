/*
 * Packs what a cluster scan asks about a code point into one byte: two flags and the display
 * width. The bytes for the first 0x10000 code points and for the 0x1000 from kPictographs on are
 * computed once into a table. InfoBeyondPlane works out the same byte on demand, without the
 * table.
 */
#include "text/cluster_scan.h"

#include <array>
#include <memory>

namespace velnor::text::detail {

namespace {

/// Unassigned code points East Asian Width makes Wide by default.
constexpr bool InWideByDefaultBlock(char32_t ch) {
  return (ch >= 0x3400 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FFF) ||
         (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0x20000 && ch <= 0x2FFFD) ||
         (ch >= 0x30000 && ch <= 0x3FFFD);
}

using Table = std::array<std::uint8_t, 0x10000 + 0x1000>;

std::uint8_t InfoOf(char32_t ch, const utf8proc_property_t* p) {
  // An escaped byte (a surrogate) stands alone, so it ends any cluster too.
  const bool escaped = ch >= 0xD800 && ch <= 0xDFFF;
  // CR is kept from being plain because a following LF belongs to its cluster.
  const bool plain = BreaksPlainly(*p) && ch != '\r' && !escaped;
  const bool ends = EndsPlainCluster(*p) || escaped;
  // The OR needs flag bits that lie clear of the width values.
  return static_cast<std::uint8_t>((plain ? kPlain : 0) | (ends ? kEndsPlain : 0) | WidthOf(ch, p));
}

std::unique_ptr<Table> BuildQuickTable() {
  auto table = std::make_unique<Table>();
  for (char32_t ch = 0; ch < 0x10000; ++ch)
    (*table)[ch] = InfoOf(ch, utf8proc_get_property(static_cast<utf8proc_int32_t>(ch)));
  // The second range follows the first directly: kPictographs + 5 lands at index 0x10005.
  for (char32_t ch = kPictographs; ch < kPictographs + 0x1000; ++ch)
    (*table)[0x10000 + (ch - kPictographs)] = InfoBeyondPlane(ch);
  return table;
}

}  // namespace

int WidthOf(char32_t ch, const utf8proc_property_t* p) {
  if (p == nullptr) return 1;  // an escaped byte
  switch (p->category) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return 1;
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
      return 0;
    case UTF8PROC_CATEGORY_CF:
      // The soft hyphen takes a column; other format characters, such as the zero width joiner,
      // take none.
      return ch == 0x00AD ? 1 : 0;
    case UTF8PROC_CATEGORY_CN:
      if (InWideByDefaultBlock(ch)) return 2;
      break;
    default:
      break;
  }
  return p->charwidth;
}

std::uint8_t InfoBeyondPlane(char32_t ch) {
  return InfoOf(ch, utf8proc_get_property(static_cast<utf8proc_int32_t>(ch)));
}

const std::uint8_t* QuickTable() {
  // Built at the first call, and once even when threads race. The static keeps ownership, so
  // callers must not free the pointer.
  static const std::unique_ptr<Table> table = BuildQuickTable();
  return table->data();
}

}  // namespace velnor::text::detail
