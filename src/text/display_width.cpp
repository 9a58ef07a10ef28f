#include "text/display_width.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
/// The set bits of a mask, without the library call the baseline target
/// makes of a population count.
inline unsigned Ones(std::uint32_t x) {
  x = x - (x >> 1 & 0x55555555u);
  x = (x & 0x33333333u) + (x >> 2 & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return (x * 0x01010101u) >> 24;
}

inline __m128i Splat(int b) {
  return _mm_set1_epi8(static_cast<char>(b));
}
inline std::uint32_t Mask(__m128i v) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
}
/// The bytes from `lo` to `hi`, both on the same side of 0x80.
inline __m128i Between(__m128i v, int lo, int hi) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, Splat(lo - 1)), _mm_cmplt_epi8(v, Splat(hi + 1)));
}

/// The plain characters at the start of 16 bytes, found all at once.
struct Chunk {
  /// Whole plain characters, each followed by a whole plain character in
  /// the chunk, and their columns.
  unsigned bytes = 0;
  unsigned width = 0;
  /// Whether all 16 bytes are whole plain characters, and their columns:
  /// they are clusters when the character after them is plain too.
  bool whole = false;
  unsigned whole_width = 0;
  /// Whether all 16 bytes belong to plain characters, the last perhaps
  /// going on after them.
  bool clean = false;
  /// The characters' starts, and those of the two-column ones.
  std::uint32_t starts = 0;
  std::uint32_t wide = 0;
};

/// Classifies 16 bytes from a character's start: ASCII but CR, and the
/// ranges of lead bytes under which every character is plain with one
/// column (most Latin, Greek, Cyrillic and Armenian letters: C2 to D5 but
/// the combining marks' CC, CD and D2) or two (the CJK ideographs: E4 to
/// E9). The few characters under those leads that are not plain (U+00A9,
/// U+00AE and the hexagrams U+4DC0 to U+4DFF) are told by their second
/// byte. `DisplayWidthTest` checks every character of the plane. Kept out
/// of line: inlined, its vectors push the walk's own state out of registers.
__attribute__((noinline)) Chunk PlainChunk(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const std::uint32_t high = Mask(v);
  const std::uint32_t cr = Mask(_mm_cmpeq_epi8(v, Splat('\r')));
  if ((high | cr) == 0) return {15, 15, true, 16, true, 0xFFFF, 0};
  // Bytes as signed: 0x80 to 0xBF are -128 to -65.
  const __m128i cont = _mm_cmplt_epi8(v, Splat(-64));
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(v, Splat(0xFE)), Splat(0xCC)),
                                     _mm_cmpeq_epi8(v, Splat(0xD2)));
  const __m128i lead2 = _mm_andnot_si128(marks, Between(v, 0xC2 - 256, 0xD5 - 256));
  const __m128i lead3 = Between(v, 0xE4 - 256, 0xE9 - 256);
  const __m128i before = _mm_slli_si128(v, 1);
  const __m128i odd = _mm_or_si128(
      _mm_and_si128(_mm_cmpeq_epi8(before, Splat(0xC2)),
                    _mm_or_si128(_mm_cmpeq_epi8(v, Splat(0xA9)), _mm_cmpeq_epi8(v, Splat(0xAE)))),
      _mm_and_si128(_mm_cmpeq_epi8(before, Splat(0xE4)), _mm_cmpeq_epi8(v, Splat(0xB7))));
  const std::uint32_t conts = Mask(cont), leads2 = Mask(lead2), leads3 = Mask(lead3);
  const std::uint32_t ascii = ~(high | cr) & 0xFFFF;
  const std::uint32_t expected = (leads2 | leads3) << 1 | leads3 << 2;
  const std::uint32_t bad =
      ((~(ascii | conts | leads2 | leads3) | (conts ^ expected)) & 0xFFFF) | Mask(odd);
  const std::uint32_t starts = ascii | leads2 | leads3;
  const auto columns = [&](unsigned end) {
    const std::uint32_t below = (1u << end) - 1;
    return Ones(starts & below) + Ones(leads3 & below);
  };
  // Up to the first byte that is not part of a plain character.
  const auto stop = static_cast<unsigned>(__builtin_ctz(bad | 1u << 16));
  Chunk chunk;
  chunk.clean = stop == 16;
  chunk.starts = starts;
  chunk.wide = leads3;
  const bool cut = (expected >> stop & 1) != 0;  // the last character goes on past `stop`
  if (stop == 16 && !cut) {
    chunk.whole = true;
    chunk.whole_width = 16 - Ones(conts) + Ones(leads3);
    // All but the last character, for when what follows is not plain.
    const auto last = static_cast<unsigned>(31 - __builtin_clz(starts));
    chunk.bytes = last;
    chunk.width = chunk.whole_width - 1 - (leads3 >> last & 1);
    return chunk;
  }
  std::uint32_t verified = starts & ((1u << stop) - 1);
  if (cut && verified != 0) verified &= ~(1u << (31 - __builtin_clz(verified)));
  if (verified != 0) {
    chunk.bytes = static_cast<unsigned>(31 - __builtin_clz(verified));
    chunk.width = columns(chunk.bytes);
  }
  return chunk;
}
#endif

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
#if defined(__SSE2__)
  std::size_t retry = i;  // where to try 16 bytes at once again
#endif
  while ((cur.info & detail::kPlain) != 0) {
#if defined(__SSE2__)
    if (i >= retry && i + 16 <= n) {
      const Chunk chunk = PlainChunk(p + i);
      std::size_t bytes = chunk.bytes, w = chunk.width;
      Quick after{};
      if (chunk.whole) {
        if (i + 16 < n) after = QuickAt(p + i + 16, n - i - 16, quick);
        if (i + 16 == n || (after.info & detail::kPlain) != 0) {
          bytes = 16;
          w = chunk.whole_width;
        }
      }
      // Past what is not plain, the next 16 bytes go one character at a time.
      if (bytes == 0 || !chunk.clean) retry = i + 16;
      if (bytes != 0 && width + w <= limit) {
        width += w;
        i += bytes;
        if (i == n) return {i};
        cur = bytes == 16 ? after : QuickAt(p + i, n - i, quick);
        continue;
      }
      retry = i + 16;
      // Near the limit: the characters that still fit, by their starts.
      std::size_t used = 0;
      unsigned end = 0;
      for (std::uint32_t left = chunk.starts & ((1u << bytes) - 1); left != 0;) {
        const auto at = static_cast<unsigned>(__builtin_ctz(left));
        const std::size_t columns = 1 + (chunk.wide >> at & 1);
        if (width + used + columns > limit) break;
        used += columns;
        left &= left - 1;
        end = left != 0 ? static_cast<unsigned>(__builtin_ctz(left)) : static_cast<unsigned>(bytes);
      }
      if (end != 0) {
        width += used;
        i += end;
        cur = end == 16 ? after : QuickAt(p + i, n - i, quick);
        continue;
      }
    }
#endif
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
