#pragma once

// The grapheme cluster rules behind `ClusterEnd`, the widths and the
// encoding, for the library's own files.

#include <utf8proc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/utf8.h"

namespace velnor::text::detail {

/// A character of a text, its bytes and its properties (none for an escaped
/// byte).
struct Decoded {
  char32_t ch = 0;
  std::size_t length = 0;
  const utf8proc_property_t* p = nullptr;
};

inline Decoded DecodeAt(std::string_view text, std::size_t pos) {
  Utf8Char c = DecodeUtf8(text, pos);
  if (IsEscapedByte(c.ch)) return {c.ch, c.length, nullptr};
  return {c.ch, c.length, utf8proc_get_property(static_cast<utf8proc_int32_t>(c.ch))};
}

/// The columns of a character with its properties (see display_width.h).
int WidthOf(char32_t ch, const utf8proc_property_t* p);

/// Whether no rule can join this character to a neighbour of the same kind:
/// an ordinary character, a pictograph, or a control (which always breaks,
/// but for CR LF).
inline bool BreaksPlainly(const utf8proc_property_t& p) {
  return p.boundclass == UTF8PROC_BOUNDCLASS_OTHER || p.boundclass == UTF8PROC_BOUNDCLASS_CONTROL ||
         p.boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

/// Whether a cluster always ends before this character when the one before
/// it breaks plainly: only marks and joiners (and LF after CR) are taken
/// into such a character's cluster. The kinds are listed, so that a kind a
/// later library adds goes by the full rules.
inline bool EndsPlainCluster(const utf8proc_property_t& p) {
  switch (p.boundclass) {
    case UTF8PROC_BOUNDCLASS_OTHER:
    case UTF8PROC_BOUNDCLASS_CR:
    case UTF8PROC_BOUNDCLASS_LF:
    case UTF8PROC_BOUNDCLASS_CONTROL:
    case UTF8PROC_BOUNDCLASS_L:
    case UTF8PROC_BOUNDCLASS_V:
    case UTF8PROC_BOUNDCLASS_T:
    case UTF8PROC_BOUNDCLASS_LV:
    case UTF8PROC_BOUNDCLASS_LVT:
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
    case UTF8PROC_BOUNDCLASS_PREPEND:
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
      return true;
    default:
      return false;
  }
}

/// Whether a cluster ends between two neighbours; `state` carries what the
/// rules remember within a cluster (emoji sequences, flags).
inline bool Breaks(const Decoded& a, const Decoded& b, utf8proc_int32_t& state) {
  if (a.p == nullptr || b.p == nullptr) return true;  // an escaped byte stands alone
  if (a.ch == '\r') return b.ch != '\n';
  if (BreaksPlainly(*a.p) && EndsPlainCluster(*b.p)) return true;
  // Before ASCII only a prepended character (and CR) holds on.
  if (b.ch < 0x80 && a.p->boundclass != UTF8PROC_BOUNDCLASS_PREPEND) return true;
  return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(a.ch),
                                          static_cast<utf8proc_int32_t>(b.ch), &state);
}

/// Walks a text cluster by cluster from the start of one under the full
/// rules, decoding each character once.
class ClusterWalker {
 public:
  ClusterWalker(std::string_view text, std::size_t start) : text_(text), pos_(start) {}

  /// Moves over the next cluster (there must be one), handing `each` every
  /// character of it; gives the cluster's end.
  template <typename Each>
  std::size_t Next(Each&& each) {
    Decoded current = have_next_ ? next_ : DecodeAt(text_, pos_);
    have_next_ = false;
    std::size_t end = pos_ + current.length;
    each(current);
    utf8proc_int32_t state = 0;
    while (end < text_.size()) {
      Decoded following = DecodeAt(text_, end);
      if (Breaks(current, following, state)) {
        next_ = following;
        have_next_ = true;
        break;
      }
      each(following);
      current = following;
      end += following.length;
    }
    pos_ = end;
    return end;
  }

 private:
  std::string_view text_;
  std::size_t pos_;
  Decoded next_;
  bool have_next_ = false;
};

/// What each character of the Basic Multilingual Plane is, in one byte of a
/// table built at the first call: whether it breaks plainly (but CR, which
/// may take LF, and the surrogates, where escaped bytes lie), whether it
/// ends the cluster of a plain character before it, and its columns. The
/// pictographs' block U+1F000 to U+1FFFF follows the plane in the table.
const std::uint8_t* QuickTable();
inline constexpr std::uint8_t kPlain = 0x04;
inline constexpr std::uint8_t kEndsPlain = 0x08;
inline constexpr std::uint8_t kWidthBits = 0x03;
inline constexpr char32_t kPictographs = 0x1F000;

/// The same for another character past the plane, from its properties.
std::uint8_t InfoBeyondPlane(char32_t ch);

/// `QuickTable`'s entry for any character.
inline std::uint8_t QuickInfo(char32_t ch, const std::uint8_t* quick) {
  if (ch < 0x10000) return quick[ch];
  if (ch - kPictographs < 0x1000) return quick[0x10000 + (ch - kPictographs)];
  return InfoBeyondPlane(ch);
}

/// One step of `ClusterStepper`: a cluster's end and, when it is a single
/// plain character, that character and its columns.
struct ClusterStep {
  std::size_t end = 0;
  bool single = false;
  char32_t ch = 0;
  int width = 0;
};

/// Steps through a text cluster by cluster from the start of one: a plain
/// character (nearly every one of an alphabet, of the ideographs or of the
/// pictographs) that the next one does not join by a table look-up, any
/// other cluster under the full rules.
class ClusterStepper {
 public:
  ClusterStepper(std::string_view text, std::size_t start)
      : text_(text), pos_(start), quick_(QuickTable()) {}

  /// Moves over the next cluster (there must be one).
  ClusterStep Next() {
    const Utf8Char c = have_next_ ? next_ : DecodeUtf8(text_, pos_);
    const std::uint8_t info = have_next_ ? next_info_ : Info(c.ch);
    have_next_ = false;
    const std::size_t end = pos_ + c.length;
    if ((info & kPlain) != 0) {
      if (end == text_.size()) return Single(end, c.ch, info);
      next_ = DecodeUtf8(text_, end);
      next_info_ = Info(next_.ch);
      if ((next_info_ & kEndsPlain) != 0) {
        have_next_ = true;
        return Single(end, c.ch, info);
      }
    }
    const std::size_t cluster_end = ClusterWalker(text_, pos_).Next([](const Decoded&) {});
    pos_ = cluster_end;
    return {cluster_end};
  }

 private:
  std::uint8_t Info(char32_t ch) const { return QuickInfo(ch, quick_); }
  ClusterStep Single(std::size_t end, char32_t ch, std::uint8_t info) {
    pos_ = end;
    return {end, true, ch, info & kWidthBits};
  }

  std::string_view text_;
  std::size_t pos_;
  const std::uint8_t* quick_;
  Utf8Char next_;
  std::uint8_t next_info_ = 0;
  bool have_next_ = false;
};

/// The end of a cluster that is one ASCII character (or CR LF), or 0 when
/// the cluster at `start` needs more.
inline std::size_t AsciiClusterEnd(std::string_view text, std::size_t start) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(start) >= 0x80) return 0;
  if (start + 1 == text.size()) return start + 1;
  if (byte(start + 1) >= 0x80) return 0;
  return start + (byte(start) == '\r' && byte(start + 1) == '\n' ? 2 : 1);
}

/// The end of the bytes from `start` (at most `most` of them) that are
/// clusters of one ASCII character each (or CR LF): ASCII before ASCII always
/// breaks, while the last ASCII character before other bytes may take marks
/// after it.
inline std::size_t PlainAsciiEnd(std::string_view text, std::size_t start,
                                 std::size_t most = std::string_view::npos) {
  std::size_t end = AsciiEnd(text.substr(0, start + std::min(most, text.size() - start)), start);
  if (end == text.size() || end == start) return end;
  if (static_cast<unsigned char>(text[end]) >= 0x80) --end;  // it goes with the other bytes
  if (end > start && text[end] == '\n' && text[end - 1] == '\r') --end;
  return end;
}

}  // namespace velnor::text::detail
