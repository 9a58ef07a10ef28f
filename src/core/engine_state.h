#pragma once

#include <cstdint>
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
  int ShortLineLimit = 0;  ///< 30 with the ShortDetc option, else 0
  bool PostEditPass = false;
  /// The quote header lines of the reply, counted before the pass, and those
  /// met in it so far. The received message runs from the first to the last
  /// (to the end of the reply after a single one): a message that carries
  /// such a line itself is quoted on past it.
  int QuoteHeaderLines = 0;
  int QuoteHeadersMet = 0;
  /// Scratch for building one output line; kept so that its capacity is reused.
  std::string OutputLine;
  /// The read position of the reply when the progress bar was last set, and
  /// the position from which it is set again (see ShowProgressOnce).
  std::int64_t ProgressPosition = -1;
  std::int64_t NextProgressAt = 0;
};

/// Inside the quoted block, or between two quote header lines of the reply
/// with more of them to come.
inline bool InReceivedMessage(const EngineState& e) {
  return e.InQuote || (e.QuoteHeadersMet > 0 && e.QuoteHeadersMet < e.QuoteHeaderLines);
}

/// The clean-up options of the Special Message Handling dialog, for this run.
/// `ForceLeft` lives in `Settings`, the ShortDetc option as
/// `EngineState::ShortLineLimit`.
struct EngineOptions {
  bool ReWrap = false;
  bool ReSpace = false;
  bool ReCapital = false;
  bool FceEmptBuf = false;
};

/// The dialog's options a run is started with ("--options", VELNOR2_OPTIONS):
/// on in every pass from its start, as if switched on in the dialog.
struct StartOptions {
  bool ReWrap = false;
  bool ReSpace = false;
  bool ReCapital = false;
  bool ForceLeft = false;
  bool ShortDetc = false;
  bool FceEmptBuf = false;
  bool operator==(const StartOptions&) const = default;
};

}  // namespace velnor
