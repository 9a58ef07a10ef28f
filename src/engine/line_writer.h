#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_events.h"
#include "engine/reply_text.h"

namespace velnor {

/// Cuts text into output lines at a margin, behind a prefix and an
/// indentation, and writes them to the sink. Where a word is split and how
/// wide a text is are measured here alone.
class LineWriter {
 public:
  /// `chomp_long`: a word longer than the line is cut off, not split.
  LineWriter(LineSink& sink, EngineEvents& events, bool chomp_long, const ReplyText& text)
      : sink_(sink), events_(events), chomp_long_(chomp_long), text_(text) {}

  /// Writes one line from `buffer[start..]` (a blank line when it holds only
  /// blanks) and returns where the rest begins.
  size_t EmitFrom(std::string_view buffer, size_t start, int margin, std::string_view prefix,
                  bool rejected, int indent);
  /// Writes one line taken from the front of the buffer.
  void EmitLine(std::string& buffer, int margin, std::string_view prefix, bool rejected,
                int indent);
  /// Writes out whatever the buffer holds and empties it.
  void Flush(std::string& buffer, int margin, std::string_view prefix, bool rejected, int indent);
  /// Writes lines while the buffer holds more than `margin` columns.
  void Drain(std::string& buffer, int margin, std::string_view prefix, bool rejected, int indent) {
    // Asked before every line taken: in an 8-bit set a buffer no longer in
    // bytes than the margin has nothing due (nor memory to give back).
    if (text_.set() != text::Charset::kUtf8 && buffer.size() <= static_cast<size_t>(margin) &&
        margin >= 0 && buffer.capacity() <= kHugeCapacity)
      return;
    DrainDue(buffer, margin, prefix, rejected, indent);
  }
  /// An empty line to both outputs, whether the text around it is rejected
  /// or not.
  void Blank();

 private:
  /// A buffer that grew beyond this gives its memory back once written.
  static constexpr size_t kHugeCapacity = 16 * 64 * 1024;
  void DrainDue(std::string& buffer, int margin, std::string_view prefix, bool rejected,
                int indent);
  /// `EmitFrom`; with `wider_than`, only when `buffer[start..]` is wider
  /// than that many columns, found in the same look at the text that cuts
  /// the line (nothing otherwise).
  std::optional<size_t> Emit(std::string_view buffer, size_t start, int margin,
                             std::string_view prefix, bool rejected, int indent,
                             std::optional<size_t> wider_than);
  void WriteOutputLine(std::string_view prefix, int indent, std::string_view text, bool rejected);

  LineSink& sink_;
  EngineEvents& events_;
  bool chomp_long_;
  const ReplyText& text_;
  /// Scratch for building one output line; only its first bytes are a line.
  std::string out_;
};

}  // namespace velnor
