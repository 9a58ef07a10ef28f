#include "engine/line_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/text.h"

namespace velnor {

namespace {

/// A buffer that held a huge line gives its memory back once it is written.
void ReleaseIfHuge(std::string& buffer, size_t huge) {
  if (buffer.capacity() > huge && buffer.size() < buffer.capacity() / 4) buffer.shrink_to_fit();
}

/// Copies a short text (a quote prefix, as a rule) with a few moves that
/// overlap where they must, rather than a library call for four bytes.
void CopyShort(char* to, std::string_view from) {
  const size_t n = from.size();
  const char* p = from.data();
  if (n >= 8) {
    std::memcpy(to, p, 8);
    std::memcpy(to + n - 8, p + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, p, 4);
    std::memcpy(to + n - 4, p + n - 4, 4);
  } else if (n > 0) {
    to[0] = p[0];
    to[n / 2] = p[n / 2];
    to[n - 1] = p[n - 1];
  }
}

}  // namespace

void LineWriter::Blank() {
  sink_.Emit("", false);
}

/// One output line made of the prefix, the indentation and the text, without
/// trailing blanks. It is put together in a scratch buffer that only grows, so
/// that the usual line costs three copies and no allocation.
void LineWriter::WriteOutputLine(std::string_view prefix, int indent, std::string_view text,
                                 bool rejected) {
  const size_t blanks = indent > 0 ? static_cast<size_t>(indent) : 0;
  const size_t size = prefix.size() + blanks + text.size();
  // Room for eight blanks beyond the line: the usual indentation is stored
  // as eight at once, and the text copied after it overwrites the rest.
  constexpr size_t kBlankRun = 8;
  if (out_.size() < size + kBlankRun) out_.resize(size + kBlankRun);
  char* at = out_.data();
  if (prefix.size() <= 16)
    CopyShort(at, prefix);
  else
    std::memcpy(at, prefix.data(), prefix.size());
  at += prefix.size();
  if (blanks <= kBlankRun)
    std::memcpy(at, "        ", kBlankRun);
  else
    std::memset(at, kBlank, blanks);
  at += blanks;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  sink_.Emit(TrimRightView(std::string_view(out_.data(), size)), rejected);
}

/// Writes one line from `buffer[start..]` and returns where the rest begins.
/// Text is never erased from the front of the buffer here: callers that write
/// several lines keep the offset and compact once.
size_t LineWriter::EmitFrom(std::string_view buffer, size_t start, int margin,
                            std::string_view prefix, bool rejected, int indent) {
  return *Emit(buffer, start, margin, prefix, rejected, indent, std::nullopt);
}

std::optional<size_t> LineWriter::Emit(std::string_view buffer, size_t start, int margin,
                                       std::string_view prefix, bool rejected, int indent,
                                       std::optional<size_t> wider_than) {
  long long width =
      static_cast<long long>(margin) - static_cast<long long>(text_.Width(prefix)) - indent;
  std::string_view text = TrimLeftView(buffer.substr(start));
  size_t at = buffer.size() - text.size();
  // Text that starts with blanks is measured with them on its own: a blank
  // and the marks after it are one cluster.
  const bool measure_once = wider_than && width >= 2 && at == start && !text.empty();
  if (wider_than && !measure_once && !text_.Wider(buffer.substr(start), *wider_than))
    return std::nullopt;

  if (text.empty()) {
    Blank();
  } else if (width < 2) {
    // No room to wrap in (tiny margin, long prefix, deep indentation): the
    // text goes out unwrapped rather than a character or none per line.
    WriteOutputLine(prefix, indent, text, rejected);
    at = buffer.size();
  } else {
    // Widths are in columns, cuts between whole characters.
    const size_t w = static_cast<size_t>(width);
    // The greedy fill takes a word (with its trailing blank) while the text so
    // far plus the word fits in W, so the line ends after the last blank
    // among the first W + 1 columns. A lone blank is an empty word that
    // fits, so runs of blanks inside a line are kept.
    // The bytes of W - 1, W and W + 1 columns.
    std::array<size_t, 4> fit{};
    if (measure_once) {
      fit = text_.FitUpTo(text, w + 1, *wider_than);
    } else {
      const std::array<size_t, 3> three = text_.FitUpTo(text, w + 1);
      std::copy(three.begin(), three.end(), fit.begin());
    }
    if (measure_once && fit[3] == text.size()) return std::nullopt;
    // Text that fits in W - 1 columns goes out whole, whatever its words:
    // no blank is looked for in it.
    const bool whole = fit[0] == text.size();
    // The line ends after the last blank among the first W + 1 columns.
    const size_t last = whole ? 0 : text.substr(0, fit[2]).rfind(kBlank);
    // A word of exactly W columns at the front is split (or cut) too,
    // although it would fit: the first W columns hold no blank.
    const bool long_word =
        !whole &&
        (last == std::string_view::npos ||
         (last >= fit[1] && text.substr(0, fit[1]).rfind(kBlank) == std::string_view::npos));
    if (whole) {
      WriteOutputLine(prefix, indent, text, rejected);
      at = buffer.size();
    } else if (long_word) {
      // Where a long word is split: W - 1 columns, or one character that is
      // wider than that.
      const size_t cut = fit[0] == 0 ? text_.FirstEnd(text) : fit[0];
      WriteOutputLine(prefix, indent, text.substr(0, cut), rejected);
      if (chomp_long_) {
        // The rest of the word is cut off, but the words after it stay: only
        // the over-long word is given up, never the text that follows. That
        // text starts at its first word, as after a split: a blank kept in
        // front would make the rest one character longer than it is, and a
        // rest of blanks alone would later go out as an empty line.
        size_t word_end = text.find(kBlank, cut);
        size_t next = word_end == std::string_view::npos ? std::string_view::npos
                                                         : text.find_first_not_of(kBlank, word_end);
        at = next == std::string_view::npos ? buffer.size() : at + next;
      } else {
        at += cut;
      }
    } else if (fit[1] == text.size()) {
      WriteOutputLine(prefix, indent, text, rejected);
      at = buffer.size();
    } else {
      WriteOutputLine(prefix, indent, text.substr(0, last + 1), rejected);
      at += last + 1;
    }
  }
  events_.LineWritten();
  return at;
}

/// Writes one line taken from the front of the buffer (a blank line when it
/// holds only blanks).
void LineWriter::EmitLine(std::string& buffer, int margin, std::string_view prefix, bool rejected,
                          int indent) {
  size_t at = EmitFrom(buffer, 0, margin, prefix, rejected, indent);
  buffer.erase(0, at);
}

/// Writes out whatever the buffer holds.
void LineWriter::Flush(std::string& buffer, int margin, std::string_view prefix, bool rejected,
                       int indent) {
  size_t at = 0;
  while (at < buffer.size()) at = EmitFrom(buffer, at, margin, prefix, rejected, indent);
  buffer.clear();
  ReleaseIfHuge(buffer, kHugeCapacity);
}

/// Writes lines while the buffer holds more than `margin` characters.
void LineWriter::DrainDue(std::string& buffer, int margin, std::string_view prefix, bool rejected,
                          int indent) {
  size_t at = 0;
  // Each line written consumes at least one character, so this ends even
  // when the margin is zero or negative.
  const size_t columns = margin < 0 ? 0 : static_cast<size_t>(margin);
  if (text_.set() != text::Charset::kUtf8) {
    // A byte is a column: whether a line is due is a length compared, which
    // costs far less than the walk that measures and cuts a UTF-8 line.
    while (buffer.size() - at > columns)
      at = EmitFrom(buffer, at, margin, prefix, rejected, indent);
  } else {
    while (at < buffer.size()) {
      const std::optional<size_t> next =
          Emit(buffer, at, margin, prefix, rejected, indent, columns);
      if (!next) break;
      at = *next;
    }
  }
  buffer.erase(0, at);
  ReleaseIfHuge(buffer, kHugeCapacity);
}

}  // namespace velnor
