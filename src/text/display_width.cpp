#include "text/display_width.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "text/cluster_scan.h"

namespace velnor::text {

namespace {

using detail::Decoded;
using detail::WidthOf;

constexpr char32_t kEmojiPresentation = 0xFE0F;

constexpr bool IsRegionalIndicator(char32_t ch) {
  return ch >= 0x1F1E6 && ch <= 0x1F1FF;
}

/// What decides a cluster's width, gathered character by character.
struct ClusterColumns {
  int widest = 0;
  int regional_indicators = 0;
  bool emoji_presentation = false;

  void Add(const Decoded& d) {
    widest = std::max(widest, WidthOf(d.ch, d.p));
    if (IsRegionalIndicator(d.ch)) ++regional_indicators;
    if (d.ch == kEmojiPresentation) emoji_presentation = true;
  }
  int Width() const {
    if (widest == 1 && (emoji_presentation || regional_indicators == 2)) return 2;
    return widest;
  }
};

/// What a character that begins a plain run is: its bytes, and its entry of
/// the quick table (`kPlain` and its columns), or 0 for whatever needs the
/// full rules (CR, a form longer than three bytes, broken bytes).
struct Quick {
  std::uint8_t info = 0;
  std::uint8_t length = 1;
};

inline Quick QuickAt(const unsigned char* p, std::size_t left, const std::uint8_t* quick) {
  const unsigned b0 = p[0];
  if (b0 < 0x80) return {quick[b0], 1};
  if (b0 >= 0xC2 && b0 < 0xE0) {
    if (left >= 2 && (p[1] & 0xC0) == 0x80) return {quick[(b0 & 0x1F) << 6 | (p[1] & 0x3F)], 2};
    return {};
  }
  if (b0 >= 0xE0 && b0 < 0xF0 && left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    const unsigned ch = (b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    // An overlong form is broken bytes; the surrogates are not plain.
    if (ch >= 0x800) return {quick[ch], 3};
  }
  return {};
}

/// Where a walk over plain characters stopped.
struct Run {
  std::size_t end = 0;  ///< a cluster's start
  bool full = false;    ///< the plain cluster at `end` would pass the limit
};

/// Moves from a cluster's start over clusters that are each one plain
/// character followed by another (or by the end), adding their columns to
/// `width` while it stays within `limit`. Between two plain characters a
/// cluster always ends, so each costs a table look-up; runs of ASCII other
/// than CR go eight bytes at a time. It stops at the first character the
/// full rules must look at.
Run PlainRun(std::string_view text, std::size_t i, std::size_t limit, std::size_t& width) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint8_t* quick = detail::QuickTable();
  if (i >= n) return {i};
  Quick cur = QuickAt(p + i, n - i, quick);
  while ((cur.info & detail::kPlain) != 0) {
    if (cur.length == 1 && i + 9 <= n && width + 8 <= limit) {
      // Eight ASCII bytes, none CR, and ASCII after them: eight clusters.
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      const std::uint64_t cr = word ^ 0x0D0D0D0D0D0D0D0DULL;
      const bool has_cr = ((cr - 0x0101010101010101ULL) & ~cr & 0x8080808080808080ULL) != 0;
      if ((word & 0x8080808080808080ULL) == 0 && !has_cr && p[i + 8] < 0x80) {
        width += 8;
        i += 8;
        cur = QuickAt(p + i, n - i, quick);
        continue;
      }
    }
    const std::size_t end = i + cur.length;
    Quick next{};
    if (end < n) {
      next = QuickAt(p + end, n - end, quick);
      if ((next.info & detail::kPlain) == 0) return {i};
    }
    const int w = cur.info & detail::kWidthBits;
    if (width + static_cast<std::size_t>(w) > limit) return {i, true};
    width += static_cast<std::size_t>(w);
    i = end;
    if (i == n) return {i};
    cur = next;
  }
  return {i};
}

/// The fits of a text for each of `limits` (in rising order), from one walk.
template <std::size_t N>
std::array<Fit, N> Measure(std::string_view text, const std::array<std::size_t, N>& limits) {
  std::array<Fit, N> fits{};
  std::size_t i = 0, width = 0, k = 0;
  while (k < N) {
    const Run run = PlainRun(text, i, limits[k], width);
    i = run.end;
    if (run.full) {
      fits[k++] = {i, width};
      continue;
    }
    if (i == text.size()) break;
    // A cluster under the full rules.
    ClusterColumns columns;
    const std::size_t end =
        detail::ClusterWalker(text, i).Next([&columns](const Decoded& d) { columns.Add(d); });
    const auto w = static_cast<std::size_t>(columns.Width());
    for (; k < N && width + w > limits[k]; ++k) fits[k] = {i, width};
    width += w;
    i = end;
  }
  for (; k < N; ++k) fits[k] = {i, width};
  return fits;
}

}  // namespace

int CharWidth(char32_t ch) {
  if (IsEscapedByte(ch) || ch > 0x10FFFF) return 1;
  return WidthOf(ch, utf8proc_get_property(static_cast<utf8proc_int32_t>(ch)));
}

int ClusterWidth(std::string_view cluster) {
  ClusterColumns columns;
  for (std::size_t i = 0; i < cluster.size();) {
    Decoded d = detail::DecodeAt(cluster, i);
    columns.Add(d);
    i += d.length;
  }
  return columns.Width();
}

std::size_t TextWidth(std::string_view text) {
  return Measure<1>(text, {std::numeric_limits<std::size_t>::max()})[0].width;
}

Fit FitColumns(std::string_view text, std::size_t columns) {
  return Measure<1>(text, {columns})[0];
}

std::array<Fit, 3> FitColumnsUpTo(std::string_view text, std::size_t columns) {
  return Measure<3>(text, {columns < 2 ? 0 : columns - 2, columns < 1 ? 0 : columns - 1, columns});
}

std::array<Fit, 4> FitColumnsUpTo(std::string_view text, std::size_t columns, std::size_t also) {
  return Measure<4>(text, {columns < 2 ? 0 : columns - 2, columns < 1 ? 0 : columns - 1, columns,
                           std::max(also, columns)});
}

}  // namespace velnor::text
