#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace velnor::text {

// Widths count the columns a text takes on a terminal, by Unicode's East
// Asian width and the code point's kind:
// - East Asian Wide and Fullwidth characters take two columns, also where
//   Unicode has not assigned the code point yet but reserves the block for
//   them (CJK ideographs, planes 2 and 3);
// - combining marks (also spacing ones, which belong to the letter before
//   them) and format characters (zero width space, joiners, direction marks,
//   the byte-order mark) take none; the soft hyphen takes one;
// - control characters (tab included: nothing expands it), line and
//   paragraph separators and escaped bytes take one, as a byte does in an
//   8-bit set, where the screen shows each as a glyph of its own; so every
//   character of an 8-bit set takes one column, and a line decoded from one
//   is as wide as it has bytes;
// - every other character, East Asian Ambiguous ones included, takes one.
// A grapheme cluster is as wide as its widest character, and two columns
// when it is an emoji shown as a picture (with U+FE0F) or a flag (a pair of
// regional indicators).

/// The columns of one code point.
int CharWidth(char32_t ch);
/// The columns of one grapheme cluster (see `ClusterEnd`).
int ClusterWidth(std::string_view cluster);
/// The columns of a text: the sum of its clusters'.
std::size_t TextWidth(std::string_view text);

/// No fewer columns than `TextWidth(text)`, read from the bytes alone: a
/// character below U+0800 takes at most one column, any other at most two;
/// a text of fewer than 16 bytes, or with bytes that are not plainly a
/// well-formed character, is given its bytes. Costs far less than the
/// measure, so that a line plainly narrower than its margin is never walked
/// cluster by cluster.
std::size_t WidthBound(std::string_view text);

/// The longest start of a text, in whole grapheme clusters, that fits in
/// `columns`, and its width.
struct Fit {
  std::size_t bytes = 0;
  std::size_t width = 0;
  bool operator==(const Fit&) const = default;
};
/// A text whose first cluster is already wider than `columns` gives 0 bytes;
/// a caller that must make progress takes that cluster (`ClusterEnd`) anyway.
Fit FitColumns(std::string_view text, std::size_t columns);

/// `FitColumns` for `columns` - 2, `columns` - 1 and `columns` (each at
/// least 0), in that order, from one walk: where a line breaks, where a long
/// word is split and whether the text fits are found together.
std::array<Fit, 3> FitColumnsUpTo(std::string_view text, std::size_t columns);
/// The same and, fourth, `FitColumns` for `also` (no less than `columns`):
/// whether a text is wider than a margin is found in the same walk.
std::array<Fit, 4> FitColumnsUpTo(std::string_view text, std::size_t columns, std::size_t also);

}  // namespace velnor::text
