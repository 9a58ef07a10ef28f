#pragma once

#include <string>
#include <string_view>

#include "core/run_context.h"
#include "text/charset.h"
#include "text/transcode.h"

namespace velnor {

/// The lines of an inserted or tagline file in the reply's set. A file is
/// read in the reply's set unless it says otherwise (a UTF-8 byte-order
/// mark, or all of it valid UTF-8 with characters beyond ASCII in an 8-bit
/// reply); then each line is converted, a character the reply's set lacks
/// becoming its stand-in or, where there is none, a "?" that one box per
/// file names with its line.
/// A line of text in `from` written in the reply's set: what the reply's
/// set lacks becomes its stand-in or "?" (listed in the result).
text::Encoded ConvertLine(const RunContext& ctx, std::string_view line, text::Charset from);
/// The box for the first character of `line` (converted from `from`) that
/// became "?": `name` says whose text it is and `where` ("line 3, ") where.
void ReportUnwritable(RunContext& ctx, const text::Unwritable& first, const std::string& name,
                      const std::string& where);

class FileText {
 public:
  /// Reads the open file `number` once from its start (and leaves it there)
  /// to tell its set; `name` is how the box names it.
  FileText(RunContext& ctx, int number, std::string name);

  /// Whether its lines need converting.
  bool Converts() const { return from_ != ctx_.charset || byte_order_mark_; }
  /// The set the file is in.
  text::Charset From() const { return from_; }

  /// A line of the file in the reply's set, with the box for a character
  /// the set lacks.
  void Convert(std::string& line);
  /// The same without the box: whether a character became "?".
  bool ConvertQuietly(std::string& line) const;
  /// The box for a line as the file has it, if a character of it became
  /// "?", once per file; the file's read position stays.
  void Report(std::string_view raw_line);

 private:
  RunContext& ctx_;
  int number_;
  std::string name_;
  text::Charset from_;
  bool byte_order_mark_ = false;
  bool reported_ = false;
};

}  // namespace velnor
