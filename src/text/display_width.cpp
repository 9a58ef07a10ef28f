#include "text/display_width.h"

#include <algorithm>
#include <cstdint>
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

namespace {

/// By byte: the columns a character it begins takes at most, as a
/// well-formed one or as the broken bytes it may turn out to be (overlong
/// forms and surrogates after E0, ED, F0 and F4), and the continuation bytes
/// it asks for; 4 in `takes` marks a byte that begins nothing.
struct BoundTable {
  std::array<std::uint8_t, 256> columns{};
  std::array<std::uint8_t, 256> takes{};
  constexpr BoundTable() {
    for (int b = 0; b < 256; ++b) {
      const bool continuation = b >= 0x80 && b < 0xC0;
      columns[b] = continuation ? 0 : 1;
      if (b >= 0xC0 && b < 0xC2) takes[b] = 4;
      if (b >= 0xC2 && b < 0xE0) takes[b] = 1;
      if (b >= 0xE0 && b < 0xF0) {
        takes[b] = 2;
        columns[b] = b == 0xE0 || b == 0xED ? 3 : 2;
      }
      if (b >= 0xF0 && b < 0xF5) {
        takes[b] = 3;
        columns[b] = b == 0xF0 || b == 0xF4 ? 4 : 2;
      }
      if (b >= 0xF5) takes[b] = 4;
    }
  }
};
constexpr BoundTable kBound;

}  // namespace

std::optional<std::size_t> WidthBound(std::string_view text, std::size_t stop) {
  std::size_t columns = 0;
  unsigned wrong = 0;
  // What the last three bytes ask of the bytes after them.
  unsigned t1 = 0, t2 = 0, t3 = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const unsigned continuation = (b & 0xC0) == 0x80;
    const unsigned expected = (t1 >= 1) | (t2 >= 2) | (t3 >= 3);
    wrong |= (continuation ^ expected) | (kBound.takes[b] >> 2);
    columns += kBound.columns[b];
    t3 = t2;
    t2 = t1;
    t1 = kBound.takes[b];
    if (columns > stop) return std::nullopt;
  }
  wrong |= (t1 >= 1) | (t2 >= 2) | (t3 >= 3);
  if (wrong) return std::nullopt;
  return columns;
}

std::array<Fit, 3> FitColumnsUpTo(std::string_view text, std::size_t columns) {
  // The three fits grow together until the narrowest is full, and so on: one
  // running fit, taken for each width as the next cluster would pass it.
  struct {
    std::string_view text;
    std::array<std::size_t, 3> limit;
    std::array<Fit, 3> fit{};
    Fit run{};
    std::size_t full = 0;  ///< the fits taken so far
    std::size_t RunBytes() const { return 2 * (limit[2] - run.width) + 2; }
    bool operator()(std::size_t from, std::size_t to) {
      const std::string_view ascii = text.substr(from, to - from);
      if (std::memchr(ascii.data(), '\r', ascii.size()) == nullptr) {
        for (; full < 3 && run.width + ascii.size() > limit[full]; ++full)
          fit[full] = {from + (limit[full] - run.width), limit[full]};
        if (full == 3) return false;
        run = {to, run.width + ascii.size()};
        return true;
      }
      for (std::size_t i = from; i < to;) {
        const std::size_t end = detail::AsciiClusterEnd(text, i);
        if (!Cluster(end, 1)) return false;
        i = end;
      }
      return true;
    }
    bool Cluster(std::size_t end, int width) {
      const auto w = static_cast<std::size_t>(width);
      for (; full < 3 && run.width + w > limit[full]; ++full) fit[full] = run;
      if (full == 3) return false;
      run = {end, run.width + w};
      return true;
    }
  } fitting{text, {columns < 2 ? 0 : columns - 2, columns < 1 ? 0 : columns - 1, columns}};
  WalkColumns(text, fitting);
  for (; fitting.full < 3; ++fitting.full) fitting.fit[fitting.full] = fitting.run;
  return fitting.fit;
}

}  // namespace velnor::text
