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
/// the quick table (`kPlain`, `kEndsPlain` and its columns), or 0 for broken
/// bytes, which go by the full rules.
struct Quick {
  std::uint8_t info = 0;
  std::uint8_t length = 1;
};

inline Quick QuickAt(std::string_view text, std::size_t pos, const std::uint8_t* quick) {
  const Utf8Char c = DecodeUtf8(text, pos);
  if (IsEscapedByte(c.ch)) return {};
  return {detail::QuickInfo(c.ch, quick), static_cast<std::uint8_t>(c.length)};
}

#if defined(__SSE2__)
/// The set bits of each byte, for counting a chunk's bits without the
/// library call the baseline target makes of a population count.
constexpr std::array<std::uint8_t, 256> kOnes = [] {
  std::array<std::uint8_t, 256> ones{};
  for (unsigned b = 1; b < 256; ++b) ones[b] = static_cast<std::uint8_t>(ones[b >> 1] + (b & 1));
  return ones;
}();
/// The set bits of a 16-bit mask.
inline unsigned Ones(std::uint32_t x) {
  return kOnes[x & 0xFF] + kOnes[x >> 8 & 0xFF];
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

/// The plain characters at the start of up to 16 bytes, found all at once;
/// small enough to come back in registers.
struct Chunk {
  /// Whole plain characters, each followed by a whole plain character in
  /// the chunk, and their columns.
  std::uint8_t bytes = 0;
  std::uint8_t width = 0;
  /// All the whole plain characters at the start, and their columns: they
  /// are clusters when the character after them ends a plain one's cluster.
  std::uint8_t upto = 0;
  std::uint8_t upto_width = 0;
  /// Whether all the bytes belong to plain characters, the last perhaps
  /// going on after them.
  bool clean = false;
  /// The characters' starts, and those of the two-column ones.
  std::uint16_t starts = 0;
  std::uint16_t wide = 0;
};

/// Classifies the bytes from a character's start to the end of 16 bytes at
/// `p`, the first `skip` of which lie before it (so that the last bytes of
/// a text are taken in one look too): ASCII but CR, and the ranges of lead
/// bytes under which every character is plain with one column (most Latin,
/// Greek, Cyrillic and Armenian letters: C2 to D5 but the combining marks'
/// CC, CD and D2) or two (the CJK ideographs: E4 to E9). The characters
/// under those leads that are one column narrower, the hexagrams U+4DC0 to
/// U+4DFF, are told by their second byte.
/// `DisplayWidthTest` checks every character of the plane. Kept out of
/// line: inlined, its vectors push the walk's own state out of registers.
__attribute__((noinline)) Chunk PlainChunk(const unsigned char* p, unsigned skip) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned size = 16 - skip;
  const std::uint32_t high = Mask(v) >> skip;
  const std::uint32_t cr = Mask(_mm_cmpeq_epi8(v, Splat('\r'))) >> skip;
  const std::uint32_t all = (1u << size) - 1;
  if ((high | cr) == 0) {
    const auto n = static_cast<std::uint8_t>(size);
    return {static_cast<std::uint8_t>(n - 1),
            static_cast<std::uint8_t>(n - 1),
            n,
            n,
            true,
            static_cast<std::uint16_t>(all),
            0};
  }
  // Bytes as signed: 0x80 to 0xBF are -128 to -65.
  const __m128i cont = _mm_cmplt_epi8(v, Splat(-64));
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(v, Splat(0xFE)), Splat(0xCC)),
                                     _mm_cmpeq_epi8(v, Splat(0xD2)));
  const __m128i lead2 = _mm_andnot_si128(marks, Between(v, 0xC2 - 256, 0xD5 - 256));
  const __m128i lead3 = Between(v, 0xE4 - 256, 0xE9 - 256);
  const __m128i before = _mm_slli_si128(v, 1);
  const __m128i odd =
      _mm_and_si128(_mm_cmpeq_epi8(before, Splat(0xE4)), _mm_cmpeq_epi8(v, Splat(0xB7)));
  const std::uint32_t conts = Mask(cont) >> skip, leads2 = Mask(lead2) >> skip,
                      leads3 = Mask(lead3) >> skip;
  const std::uint32_t ascii = ~(high | cr) & all;
  const std::uint32_t expected = (leads2 | leads3) << 1 | leads3 << 2;
  const std::uint32_t bad =
      ((~(ascii | conts | leads2 | leads3) | (conts ^ expected)) & all) | Mask(odd) >> skip;
  const std::uint32_t starts = ascii | leads2 | leads3;
  const auto columns = [&](unsigned end) {
    const std::uint32_t below = (1u << end) - 1;
    return static_cast<std::uint8_t>(Ones(starts & below) + Ones(leads3 & below));
  };
  // Up to the first byte that is not part of a plain character.
  const auto stop = static_cast<unsigned>(__builtin_ctz(bad | 1u << size));
  Chunk chunk;
  chunk.clean = stop == size;
  chunk.starts = static_cast<std::uint16_t>(starts);
  chunk.wide = static_cast<std::uint16_t>(leads3);
  const bool cut = (expected >> stop & 1) != 0;  // the last character goes on past `stop`
  if (stop == size && !cut) {
    chunk.upto = static_cast<std::uint8_t>(size);
    chunk.upto_width = static_cast<std::uint8_t>(size - Ones(conts) + Ones(leads3));
    // All but the last character, for when what follows is not plain.
    const auto last = static_cast<unsigned>(31 - __builtin_clz(starts));
    chunk.bytes = static_cast<std::uint8_t>(last);
    chunk.width = static_cast<std::uint8_t>(chunk.upto_width - 1 - (leads3 >> last & 1));
    return chunk;
  }
  std::uint32_t verified = starts & ((1u << stop) - 1);
  unsigned upto = stop;
  if (cut && verified != 0) {
    // The character that goes on past `stop` is looked at on its own.
    upto = static_cast<unsigned>(31 - __builtin_clz(verified));
    verified &= ~(1u << upto);
  }
  if (verified != 0) {
    const auto last = static_cast<unsigned>(31 - __builtin_clz(verified));
    chunk.bytes = static_cast<std::uint8_t>(last);
    chunk.width = columns(last);
    chunk.upto = static_cast<std::uint8_t>(upto);
    chunk.upto_width = columns(upto);
  }
  return chunk;
}

/// Where a run of whole blocks of plain characters ends.
struct Blocks {
  std::size_t end;    ///< the start of the blocks' last character, or the text's end
  std::size_t width;  ///< the columns before it
};

/// Moves over 16 bytes at a time from a character's start while each block
/// holds nothing but the plain characters `PlainChunk` knows and the plain
/// ones past the plane (a character may go on into the next block) and its
/// columns fit in `limit`; the last bytes of the text are the end of its
/// last 16. A block's characters are checked by the next one, so only the
/// last character taken is left open, unless the text ends with it. Costs a
/// few vector operations a block, and a look at a character past the plane.
inline Blocks CleanBlocks(const unsigned char* p, std::size_t i, std::size_t n, std::size_t limit,
                          std::size_t width, const std::uint8_t* quick) {
  Blocks blocks{i, width};
  if (n < 16) return blocks;
  std::uint32_t carry = 0;  // continuation bytes due at the next block's start
  for (std::size_t b = i; b < n; b += 16) {
    const bool end = b + 16 >= n;
    const auto skip = static_cast<unsigned>(end ? b + 16 - n : 0);
    const unsigned char* q = p + b - skip;
    const std::uint32_t all = 0xFFFFu >> skip;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const std::uint32_t high = Mask(v) >> skip;
    const std::uint32_t cr = Mask(_mm_cmpeq_epi8(v, Splat('\r'))) >> skip;
    std::uint32_t starts = all, wide = 0, expected = 0;
    if ((high | cr) != 0 || carry != 0) {
      const __m128i cont = _mm_cmplt_epi8(v, Splat(-64));
      const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(v, Splat(0xFE)), Splat(0xCC)),
                                         _mm_cmpeq_epi8(v, Splat(0xD2)));
      const __m128i lead2 = _mm_andnot_si128(marks, Between(v, 0xC2 - 256, 0xD5 - 256));
      const __m128i lead3 = Between(v, 0xE4 - 256, 0xE9 - 256);
      const __m128i lead4 = Between(v, 0xF0 - 256, 0xF4 - 256);
      // The byte before each, also across the edge of the blocks.
      const __m128i before =
          q > p ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1)) : _mm_slli_si128(v, 1);
      const __m128i odd =
          _mm_and_si128(_mm_cmpeq_epi8(before, Splat(0xE4)), _mm_cmpeq_epi8(v, Splat(0xB7)));
      const std::uint32_t conts = Mask(cont) >> skip, leads2 = Mask(lead2) >> skip,
                          leads3 = Mask(lead3) >> skip, leads4 = Mask(lead4) >> skip;
      const std::uint32_t ascii = ~(high | cr) & all;
      const std::uint32_t longer = leads3 | leads4;
      expected = ((leads2 | longer) << 1 | longer << 2 | leads4 << 3) | carry;
      const std::uint32_t bad =
          ((~(ascii | conts | leads2 | longer) | (conts ^ expected)) & all) | Mask(odd) >> skip;
      // At the text's end no character may go on.
      if (bad != 0 || (end && (expected & ~all) != 0)) break;
      starts = ascii | leads2 | longer;
      wide = leads3;
      // Characters past the plane (emoji, mostly) by the quick table: a
      // plain one of one or two columns is taken like the others.
      bool plain = true;
      for (std::uint32_t left = leads4; left != 0 && plain; left &= left - 1) {
        const std::size_t at = b + static_cast<unsigned>(__builtin_ctz(left));
        const char32_t ch = at + 4 <= n ? (p[at] & 0x07u) << 18 | (p[at + 1] & 0x3Fu) << 12 |
                                              (p[at + 2] & 0x3Fu) << 6 | (p[at + 3] & 0x3Fu)
                                        : 0;
        const std::uint8_t info =
            ch >= 0x10000 && ch <= 0x10FFFF ? detail::QuickInfo(ch, quick) : 0;
        const int columns = info & detail::kWidthBits;
        plain = (info & detail::kPlain) != 0 && columns != 0;
        if (columns == 2) wide |= left & -left;
      }
      if (!plain) break;
    }
    const std::size_t columns = Ones(starts) + Ones(wide);
    if (width + columns > limit) break;
    if (end) return {n, width + columns};
    const auto last = static_cast<unsigned>(31 - __builtin_clz(starts));
    blocks = {b + last, width + columns - 1 - (wide >> last & 1)};
    width += columns;
    carry = expected >> 16;
  }
  return blocks;
}
#endif

/// Where a walk over plain characters stopped.
struct Run {
  std::size_t end = 0;  ///< a cluster's start
  bool full = false;    ///< the plain cluster at `end` would pass the limit
};

/// Moves from a cluster's start over clusters that are each one plain
/// character that the next one does not join (or the last), adding their
/// columns to `width` while it stays within `limit`. Such a cluster costs a
/// table look-up of the next character; whole blocks and chunks of 16 bytes
/// go at once, runs of ASCII other than CR eight bytes at a time. It stops
/// at the first character the full rules must look at.
Run PlainRun(std::string_view text, std::size_t i, std::size_t limit, std::size_t& width,
             const std::uint8_t* quick) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (i >= n) return {i};
  Quick cur = QuickAt(text, i, quick);
#if defined(__SSE2__)
  std::size_t retry = i;         // where to try 16 bytes at once again
  std::size_t retry_blocks = i;  // and whole blocks
#endif
  while ((cur.info & detail::kPlain) != 0) {
#if defined(__SSE2__)
    if (i >= retry_blocks && width + 16 <= limit) {
      const Blocks blocks = CleanBlocks(p, i, n, limit, width, quick);
      // Not again before the block that stopped them.
      retry_blocks = blocks.end + 16;
      if (blocks.end != i) {
        i = blocks.end;
        width = blocks.width;
        if (i == n) return {i};
        cur = QuickAt(text, i, quick);
        continue;
      }
    }
    // Within a few columns of the limit a character or two is taken on its own.
    if (i >= retry && n >= 16 && width + 4 <= limit) {
      // The last bytes of a text are looked at as the end of its last 16.
      const Chunk chunk = i + 16 <= n ? PlainChunk(p + i, 0)
                                      : PlainChunk(p + n - 16, static_cast<unsigned>(i + 16 - n));
      std::size_t bytes = chunk.bytes, w = chunk.width;
      // The character after the chunk's plain ones, when it decides their last.
      const std::size_t at = i + chunk.upto;
      Quick after{};
      if (chunk.upto != 0) {
        if (at < n) after = QuickAt(text, at, quick);
        if (at == n || (after.info & detail::kEndsPlain) != 0) {
          bytes = chunk.upto;
          w = chunk.upto_width;
        }
      }
      // Chunks are tried again past what is not plain, or after 16 bytes
      // when that begins the chunk (emoji after emoji).
      if (bytes == 0)
        retry = i + 16;
      else if (!chunk.clean)
        retry = at + 1;
      if (bytes != 0 && width + w <= limit) {
        width += w;
        i += bytes;
        if (i == n) return {i};
        cur = i == at ? after : QuickAt(text, i, quick);
        continue;
      }
      retry = i + 16;
      // Near the limit: the characters that still fit, by their starts.
      std::size_t used = 0;
      unsigned end = 0;
      for (std::uint32_t left = chunk.starts & ((1u << bytes) - 1); left != 0;) {
        const auto start = static_cast<unsigned>(__builtin_ctz(left));
        const std::size_t columns = 1 + (chunk.wide >> start & 1);
        if (width + used + columns > limit) break;
        used += columns;
        left &= left - 1;
        end = left != 0 ? static_cast<unsigned>(__builtin_ctz(left)) : static_cast<unsigned>(bytes);
      }
      if (end != 0) {
        width += used;
        i += end;
        cur = i == at ? after : QuickAt(text, i, quick);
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
        cur = QuickAt(text, i, quick);
        continue;
      }
    }
    const std::size_t end = i + cur.length;
    Quick next{};
    if (end < n) {
      next = QuickAt(text, end, quick);
      if ((next.info & detail::kEndsPlain) == 0) return {i};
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
  const std::uint8_t* quick = detail::QuickTable();
  while (k < N) {
    const Run run = PlainRun(text, i, limits[k], width, quick);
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

std::size_t WidthBound(std::string_view text) {
  const std::size_t n = text.size();
#if defined(__SSE2__)
  if (n < 16) return n;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  // Each byte's columns summed in a vector: one for a byte that starts a
  // character, one more for a lead of three or four bytes.
  __m128i sums = _mm_setzero_si128();
  std::size_t columns = 0;
  std::uint32_t carry = 0;  // continuation bytes due at the next block's start
  for (std::size_t b = 0; b < n; b += 16) {
    // The last bytes are the end of the last 16, those before them skipped.
    const bool end = b + 16 >= n;
    const auto skip = static_cast<unsigned>(end ? b + 16 - n : 0);
    const unsigned char* q = p + b - skip;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const std::uint32_t high = Mask(v) >> skip;
    if (high == 0 && carry == 0) {
      columns += 16 - skip;
      continue;
    }
    // Bytes as signed: 0x80 to 0xBF are -128 to -65. The leads E0, ED and
    // F4, whose second byte the decoder may refuse, count as broken bytes.
    const __m128i cont = _mm_cmplt_epi8(v, Splat(-64));
    const __m128i lead2 = Between(v, 0xC2 - 256, 0xDF - 256);
    const __m128i longer = _mm_or_si128(
        _mm_or_si128(Between(v, 0xE1 - 256, 0xEC - 256), Between(v, 0xEE - 256, 0xEF - 256)),
        Between(v, 0xF0 - 256, 0xF3 - 256));
    const __m128i before =
        q > p ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1)) : _mm_slli_si128(v, 1);
    // After F0 a second byte below 0x90 is an overlong form.
    const __m128i odd =
        _mm_and_si128(_mm_cmpeq_epi8(before, Splat(0xF0)), _mm_cmplt_epi8(v, Splat(0x90 - 256)));
    const std::uint32_t conts = Mask(cont) >> skip, leads2 = Mask(lead2) >> skip,
                        longers = Mask(longer) >> skip;
    const std::uint32_t leads4 = Mask(Between(v, 0xF0 - 256, 0xF3 - 256)) >> skip;
    const std::uint32_t all = 0xFFFFu >> skip;
    const std::uint32_t expected = ((leads2 | longers) << 1 | longers << 2 | leads4 << 3) | carry;
    const std::uint32_t bad =
        (((high & ~(conts | leads2 | longers)) | (conts ^ expected)) & all) | Mask(odd) >> skip;
    // Past well-formed characters the bytes themselves are the bound; so
    // they are where the text's end cuts a character off.
    if (bad != 0 || (end && (expected & ~all) != 0)) return n;
    carry = expected >> 16;
    if (end) {
      columns += Ones(~conts & all) + Ones(longers);
    } else {
      const __m128i each = _mm_sub_epi8(_mm_add_epi8(Splat(1), cont), longer);
      sums = _mm_add_epi64(sums, _mm_sad_epu8(each, _mm_setzero_si128()));
    }
  }
  return columns + static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#else
  return n;
#endif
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
