#include <algorithm>
#include <functional>
#include <string_view>

#include "core/text.h"
#include "engine/engine.h"
#include "engine/quote_prefix.h"

namespace velnor {

namespace {

/// Text longer than this is moved into an empty buffer rather than copied,
/// so that a huge line is held once.
constexpr size_t kMoveAbove = 64 * 1024;

/// Puts `text` into the empty buffer, moved out of `storage` (which holds
/// it) when it is long.
void TakeIntoEmptyBuffer(std::string_view text, std::string& storage, std::string& buffer) {
  const std::less_equal<const char*> at_or_before;
  const char* first = storage.data();
  if (text.size() < kMoveAbove || !at_or_before(first, text.data()) ||
      !at_or_before(text.data() + text.size(), first + storage.size())) {
    buffer.assign(text);
    return;
  }
  const size_t begin = static_cast<size_t>(text.data() - first);
  storage.resize(begin + text.size());
  storage.erase(0, begin);
  buffer.swap(storage);
  storage.clear();
}

}  // namespace

/// The line continues or starts the buffer's text; it is written at once
/// unless quoted text is being joined into full lines.
void Engine::AppendAndEmit(std::string_view line, std::string& storage) {
  EngineState& e = e_;
  std::string& buffer = e.LineBuffer;
  if (e.InQuote && options_.ReWrap) {
    if (buffer.empty())
      TakeIntoEmptyBuffer(line, storage, buffer);
    else
      buffer.append(line);
  } else if (buffer.empty()) {
    // The usual case: write straight from the line, keep only its tail.
    size_t at =
        writer_.EmitFrom(line, 0, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);
    TakeIntoEmptyBuffer(line.substr(at), storage, buffer);
  } else {
    buffer.append(line);
    writer_.EmitLine(buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);
  }
  // A rejected line leaves the flag alone, so the blank lines around it
  // collapse to one in the main output.
  if (!e.BufferRejected) e.LastOutputBlank = false;
}

void Engine::WriteBlankLine() {
  writer_.Blank();
}

void Engine::WriteVerbatim(std::string_view line) {
  sink_.Emit(line, false);
}

void Engine::Finish() {
  EngineState& e = e_;
  // What the buffer still holds is the tail of the last paragraph: it keeps
  // that paragraph's prefix and indentation (a quoted line of an edited reply
  // must not lose its "JQP>" on the wrapped part), and inside a quoted block
  // that no header line closed, rejected text stays out of the reply.
  if (e.InQuote)
    writer_.Flush(e.LineBuffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
  else
    writer_.Flush(e.LineBuffer, s_.TemplateMargin, e.OutputPrefix, false, e.PrevIndent);
}

void Engine::EndParagraph() {
  writer_.Flush(e_.LineBuffer, s_.TemplateMargin, e_.OutputPrefix, e_.BufferRejected,
                e_.PrevIndent);
}

void Engine::EndAttachedMessage() {
  writer_.Flush(e_.LineBuffer, s_.TemplateMargin, e_.OutputPrefix, false, e_.PrevIndent);
}

void Engine::WriteNote(std::string_view text, std::string_view prefix, int indent) {
  e_.LineBuffer += text;
  writer_.Flush(e_.LineBuffer, s_.TemplateMargin, prefix, false, indent);
}

/// Ends `Take`: puts the analysed line into the buffer, closing the paragraph
/// in progress at a blank line, a new quote prefix or a new indentation, and
/// writes what is due. `line` lies in `storage`, from which a long line's text
/// may be moved into the buffer, leaving it empty. `new_prefix`: the line's
/// prefix is not the paragraph's.
void Engine::ParagraphStep(std::string_view line, std::string& storage, bool new_prefix) {
  EngineState& e = e_;
  std::string& buffer = e.LineBuffer;
  // The line's text may move into the buffer below.
  const bool blank = line.empty();
  if (blank) {
    writer_.Flush(buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    e.BufferRejected = false;
    if (!e.LastOutputBlank) writer_.Blank();
    e.LastOutputBlank = true;
    e.AddQuoteSpace = false;
  } else if (new_prefix || e.ParagraphInQuote != e.InQuote) {
    // The same marks on the other side of a quote header line start a new
    // paragraph too: inside the block they are deepened, outside they are not.
    writer_.Flush(buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    if (QuoteDepth(e.ParagraphPrefix) < QuoteDepth(e.LinePrefix) && !e.LastOutputBlank &&
        s_.ForceBlank)
      writer_.Blank();
    e.OutputPrefix.assign(TrimRightView(e.LinePrefix));
    if (e.InQuote) e.OutputPrefix.push_back('>');
    e.ParagraphPrefix = e.LinePrefix;
    e.ParagraphInQuote = e.InQuote;
    AppendAndEmit(line, storage);
    e.ParagraphIndent = e.Indent;
  } else if (e.Indent != e.PrevIndent && e.Indent == e.ParagraphIndent) {
    writer_.Flush(buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    AppendAndEmit(line, storage);
  } else {
    AppendAndEmit(buffer.empty() ? line : TrimLeftView(line), storage);
  }
  if (options_.FceEmptBuf)
    writer_.Flush(buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);
  if (!buffer.empty()) buffer.push_back(kBlank);
  e.PrevIndent = e.Indent;
  e.LineStartMark = !blank || e.LastOutputBlank;
}

}  // namespace velnor
