#pragma once

#include <string>

namespace velnor {

/// The engine's carried state from one line to the next.
struct EngineState {
  std::string LineBuffer;
  bool InQuote = false;
  std::string QuoteInitials;
  int ActiveMargin = 0;
  std::string LinePrefix;
  std::string ParagraphPrefix;
  /// Whether `ParagraphPrefix` was set inside the quoted block.
  bool ParagraphInQuote = false;
  std::string OutputPrefix;
  int Indent = 0;
  int PrevIndent = 0;
  int ParagraphIndent = 0;
  bool LineStartMark = false;
  bool AddQuoteSpace = false;
  bool BufferRejected = false;
  bool PrevBufferRejected = false;
  /// Between a line "begin 644" and a line "end" outside the quoted block.
  bool InUuencode = false;
  /// The line being taken in is uuencoded data (see UuencodeStep).
  bool UuencodedData = false;
  bool LastOutputBlank = false;
  /// The quote header lines of the reply, counted before the pass, and those
  /// met in it so far. The received message runs from the first to the last
  /// (to the end of the reply after a single one): a message that carries
  /// such a line itself is quoted on past it.
  int QuoteHeaderLines = 0;
  int QuoteHeadersMet = 0;
  /// A quote header line was met in this pass.
  bool QuoteHeaderSeen = false;
};

/// Inside the quoted block, or between two quote header lines of the reply
/// with more of them to come.
inline bool InReceivedMessage(const EngineState& e) {
  return e.InQuote || (e.QuoteHeadersMet > 0 && e.QuoteHeadersMet < e.QuoteHeaderLines);
}

}  // namespace velnor
