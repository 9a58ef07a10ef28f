#include "text/display_width.h"

#include "text/cluster_scan.h"

namespace velnor::text {

namespace {

constexpr char32_t kEmojiPresentation = 0xFE0F;

constexpr bool IsRegionalIndicator(char32_t ch) {
  return ch >= 0x1F1E6 && ch <= 0x1F1FF;
}

/// Unassigned code points East Asian Width makes Wide by default.
constexpr bool InWideByDefaultBlock(char32_t ch) {
  return (ch >= 0x3400 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FFF) ||
         (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0x20000 && ch <= 0x2FFFD) ||
         (ch >= 0x30000 && ch <= 0x3FFFD);
}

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
      return ch == 0x00AD ? 1 : 0;
    case UTF8PROC_CATEGORY_CN:
      if (InWideByDefaultBlock(ch)) return 2;
      break;
    default:
      break;
  }
  return p->charwidth;
}

/// What decides a cluster's width, gathered character by character.
struct ClusterColumns {
  int widest = 0;
  int regional_indicators = 0;
  bool emoji_presentation = false;

  void Add(char32_t ch, const utf8proc_property_t* p) {
    const int w = WidthOf(ch, p);
    if (w > widest) widest = w;
    if (IsRegionalIndicator(ch)) ++regional_indicators;
    if (ch == kEmojiPresentation) emoji_presentation = true;
  }
  int Width() const {
    if (widest == 1 && (emoji_presentation || regional_indicators == 2)) return 2;
    return widest;
  }
};

/// The cluster at `start` of a text: its end and its width.
struct Measured {
  std::size_t end;
  int width;
};

Measured MeasureCluster(std::string_view text, std::size_t start) {
  if (std::size_t end = detail::AsciiClusterEnd(text, start)) return {end, 1};
  ClusterColumns columns;
  std::size_t end = detail::ScanCluster(
      text, start, [&](char32_t ch, const utf8proc_property_t* p) { columns.Add(ch, p); });
  return {end, columns.Width()};
}

}  // namespace

int CharWidth(char32_t ch) {
  if (IsEscapedByte(ch)) return 1;
  if (ch > 0x10FFFF) return 1;
  return WidthOf(ch, utf8proc_get_property(static_cast<utf8proc_int32_t>(ch)));
}

int ClusterWidth(std::string_view cluster) {
  if (cluster.empty()) return 0;
  ClusterColumns columns;
  for (std::size_t i = 0; i < cluster.size();) {
    Utf8Char c = DecodeUtf8(cluster, i);
    columns.Add(c.ch, IsEscapedByte(c.ch)
                          ? nullptr
                          : utf8proc_get_property(static_cast<utf8proc_int32_t>(c.ch)));
    i += c.length;
  }
  return columns.Width();
}

std::size_t TextWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    Measured m = MeasureCluster(text, i);
    width += static_cast<std::size_t>(m.width);
    i = m.end;
  }
  return width;
}

Fit FitColumns(std::string_view text, std::size_t columns) {
  Fit fit;
  while (fit.bytes < text.size()) {
    Measured m = MeasureCluster(text, fit.bytes);
    if (fit.width + static_cast<std::size_t>(m.width) > columns) break;
    fit.width += static_cast<std::size_t>(m.width);
    fit.bytes = m.end;
  }
  return fit;
}

}  // namespace velnor::text
