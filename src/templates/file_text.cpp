/*
 * Brings the lines of a file into the reply's character set. The constructor reads the whole file
 * once to settle which set it is in; after that, lines are converted one at a time, in place. When
 * a character had to become "?", Convert passes the untouched line to Report, which rereads the
 * file to find its number and shows one box per object. The file must therefore stay open under
 * its number while lines are being reported.
 */
#include "templates/file_text.h"

#include <utility>
#include <vector>

#include "text/file_charset.h"
#include "text/transcode.h"
#include "text/utf8.h"
#include "ui/dialogs.h"

namespace velnor {

FileText::FileText(RunContext& ctx, int number, std::string name)
    : ctx_(ctx), number_(number), name_(std::move(name)), from_(ctx.charset) {
  text::FileCharset charset;
  std::string line;
  bool first = true;
  ctx.files.Rewind(number);
  while (ctx.files.ReadLine(number, line)) {
    // Only the first line can carry the mark; the same bytes further down do not count as one.
    if (first) byte_order_mark_ = text::StartsWithByteOrderMark(line);
    first = false;
    charset.Add(line);
  }
  // The loop ran to the end of the file, so without this the caller would read no lines.
  ctx.files.Rewind(number);
  from_ = charset.For(ctx.charset);
}

text::Encoded ConvertLine(const RunContext& ctx, std::string_view line, text::Charset from) {
  std::string decoded = text::DecodeText(line, from);
  // Decoded text is already UTF-8, which has every character, so the list of unwritable ones is
  // empty.
  if (ctx.charset == text::Charset::kUtf8) return {std::move(decoded), {}};
  return text::EncodeText(decoded, ctx.charset);
}

bool FileText::ConvertQuietly(std::string& line) const {
  if (!Converts()) return false;
  std::string_view bytes = line;
  // The mark says how the file is written; it is no text of it.
  if (byte_order_mark_) bytes = text::WithoutByteOrderMark(bytes);
  text::Encoded encoded = ConvertLine(ctx_, bytes, from_);
  // `bytes` looks into `line`, so `line` may be overwritten only after the conversion has
  // finished.
  line = std::move(encoded.bytes);
  return !encoded.unwritable.empty();
}

void FileText::Convert(std::string& line) {
  if (!Converts()) return;
  // Kept because the conversion overwrites `line`, and Report has to compare it with the file's
  // own bytes.
  const std::string raw = line;
  if (ConvertQuietly(line)) Report(raw);
}

void FileText::Report(std::string_view raw_line) {
  if (reported_ || !Converts()) return;
  std::string_view bytes = raw_line;
  if (byte_order_mark_) bytes = text::WithoutByteOrderMark(bytes);
  const text::Encoded encoded = ConvertLine(ctx_, bytes, from_);
  if (encoded.unwritable.empty()) return;
  // Set only once a character is known to be lost, so a line that converts fully does not use up
  // the box.
  reported_ = true;
  // The line's number, from the file itself: a tagline is drawn from a
  // random place, and an inserted file's lists read lines of their own.
  std::int64_t line_number = 0;
  // The caller may be halfway through the file; the search below moves the position, and the Seek
  // after it puts it back.
  const std::int64_t at = ctx_.files.Position(number_);
  ctx_.files.Rewind(number_);
  std::string line;
  for (std::int64_t n = 1; ctx_.files.ReadLine(number_, line); ++n)
    if (line == raw_line) {
      // The first equal line wins, so a repeated line is given the number of its first occurrence.
      // If none matches, the number stays 0 and the box leaves it out.
      line_number = n;
      break;
    }
  ctx_.files.Seek(number_, at);
  const std::string where = line_number > 0 ? "line " + std::to_string(line_number) + ", " : "";
  ReportUnwritable(ctx_, encoded.unwritable.front(), name_, where);
}

void ReportUnwritable(RunContext& ctx, const text::Unwritable& first, const std::string& name,
                      const std::string& where) {
  std::string labels;
  for (std::size_t i = 0; i < first.cluster.size();) {
    const text::Utf8Char c = text::DecodeUtf8(first.cluster, i);
    labels += (labels.empty() ? "" : " ") + text::CharLabel(c.ch);
    // A cluster may hold several code points, each with its own label; the step is in bytes, three
    // for U+4E2D.
    i += c.length;
  }
  ShowMessage(
      ctx,
      {"Sorry!  " + std::string(text::CharsetName(ctx.charset)) +
           " has no character for some of the text of",
       name, "",
       "The first is on " + where + "column " + std::to_string(first.column) + ": " + labels + ".",
       "Each such character is written as \"?\"."},
      8, 40, ctx.colours.WarningColour);
}

}  // namespace velnor
