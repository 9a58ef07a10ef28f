#include "text/display_width.h"

#include <algorithm>
#include <cstring>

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

/// The columns of bytes that `PlainAsciiEnd` found: one each, CR LF one.
std::size_t AsciiColumns(std::string_view ascii) {
  std::size_t columns = ascii.size();
  for (const char* cr = ascii.data();
       (cr = static_cast<const char*>(std::memchr(cr, '\r', ascii.data() + ascii.size() - cr))) !=
       nullptr;
       ++cr)
    if (cr + 1 < ascii.data() + ascii.size() && cr[1] == '\n') --columns;
  return columns;
}

/// Walks a text's clusters, handing `fits` each run of plain ASCII (its start
/// and end, at most `fits.RunBytes()` of them) and each other cluster
/// (`fits.Cluster(end, width)`) until it answers false: ASCII costs a look at
/// each byte and no more.
template <typename Fits>
void WalkColumns(std::string_view text, Fits&& fits) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t plain = detail::PlainAsciiEnd(text, i, fits.RunBytes());
    if (plain > i) {
      if (!fits(i, plain)) return;
      i = plain;
      continue;
    }
    // Cluster by cluster, until plain ASCII comes again.
    detail::ClusterStepper stepper(text, i);
    do {
      const detail::ClusterStep step = stepper.Next();
      const int width = step.single ? step.width : ClusterWidth(text.substr(i, step.end - i));
      if (!fits.Cluster(step.end, width)) return;
      i = step.end;
    } while (i < text.size() && detail::AsciiClusterEnd(text, i) == 0);
  }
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
  struct {
    std::string_view text;
    std::size_t width = 0;
    std::size_t RunBytes() const { return std::string_view::npos; }
    bool operator()(std::size_t from, std::size_t to) {
      width += AsciiColumns(text.substr(from, to - from));
      return true;
    }
    bool Cluster(std::size_t, int columns) {
      width += static_cast<std::size_t>(columns);
      return true;
    }
  } sum{text};
  WalkColumns(text, sum);
  return sum.width;
}

Fit FitColumns(std::string_view text, std::size_t columns) {
  struct {
    std::string_view text;
    std::size_t columns;
    Fit fit;
    // No more than can fit, so that a long line is not read to its end for
    // every piece cut from it (CR LF takes one column for two bytes).
    std::size_t RunBytes() const { return 2 * (columns - fit.width) + 2; }
    bool operator()(std::size_t from, std::size_t to) {
      const std::string_view run = text.substr(from, to - from);
      if (std::memchr(run.data(), '\r', run.size()) == nullptr) {
        const std::size_t taken = std::min(run.size(), columns - fit.width);
        fit.bytes = from + taken;
        fit.width += taken;
        return taken == run.size();
      }
      for (std::size_t i = from; i < to;) {
        const std::size_t end = detail::AsciiClusterEnd(text, i);
        if (!Cluster(end, 1)) return false;
        i = end;
      }
      return true;
    }
    bool Cluster(std::size_t end, int width) {
      if (fit.width + static_cast<std::size_t>(width) > columns) return false;
      fit.width += static_cast<std::size_t>(width);
      fit.bytes = end;
      return true;
    }
  } fitting{text, columns, {}};
  WalkColumns(text, fitting);
  return fitting.fit;
}

}  // namespace velnor::text
