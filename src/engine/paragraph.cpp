#include "engine/paragraph.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "core/common_operations.h"
#include "core/text.h"
#include "engine/engine.h"
#include "engine/quote_prefix.h"

namespace velnor {

namespace {

/// Moves the status bar after an output line. The bar follows the read
/// position of the reply, and asking the reply's length costs a system call,
/// so it is set again only once the reading has moved on by a thousandth of
/// the reply (every new position of a reply under 1000 bytes) or gone back.
void ShowProgressOnce(RunContext& ctx) {
  EngineState& e = ctx.engine;
  std::int64_t position = ctx.files.Position(kReplyFile);
  if (position >= e.ProgressPosition && position < e.NextProgressAt) return;
  ShowProgress(ctx);
  e.ProgressPosition = position;
  e.NextProgressAt = position + std::max<std::int64_t>(1, ctx.files.Length(kReplyFile) / 1000);
}

/// An empty line to both outputs, whether the text around it is rejected or not.
void WriteBlankLine(RunContext& ctx) {
  ctx.files.WriteLine(kWorkFile, "");
  ctx.files.WriteLine(kCompleteFile, "");
}

/// One output line made of the prefix, the indentation and the text, without
/// trailing blanks.
void WriteOutputLine(RunContext& ctx, std::string_view prefix, int indent, std::string_view text,
                     bool rejected) {
  std::string& out = ctx.engine.OutputLine;
  out.assign(prefix);
  if (indent > 0) out.append(static_cast<size_t>(indent), kBlank);
  out.append(text);
  out.resize(TrimRightView(out).size());
  if (!rejected) ctx.files.WriteLine(kWorkFile, out);
  ctx.files.WriteLine(kCompleteFile, out);
}

/// Writes one line from `buffer[start..]` and returns where the rest begins.
/// Text is never erased from the front of the buffer here: callers that write
/// several lines keep the offset and compact once.
size_t EmitFrom(RunContext& ctx, std::string_view buffer, size_t start, int margin,
                std::string_view prefix, bool rejected, int indent) {
  long long width = static_cast<long long>(margin) - static_cast<long long>(prefix.size()) - indent;
  std::string_view text = TrimLeftView(buffer.substr(start));
  size_t at = buffer.size() - text.size();

  if (text.empty()) {
    WriteBlankLine(ctx);
  } else if (width < 2) {
    // No room to wrap in (tiny margin, long prefix, deep indentation): the
    // text goes out unwrapped rather than a character or none per line.
    WriteOutputLine(ctx, prefix, indent, text, rejected);
    at = buffer.size();
  } else {
    const size_t w = static_cast<size_t>(width);
    // The greedy fill takes a word (with its trailing blank) while the text so
    // far plus the word fits in W, so the line ends after the last blank
    // among the first W + 1 characters. A lone blank is an empty word that
    // fits, so runs of blanks inside a line are kept.
    size_t last = text.substr(0, w + 1).rfind(kBlank);
    // A word of exactly W characters at the front is split (or cut) too,
    // although it would fit: the first W characters hold no blank.
    bool long_word = last == std::string_view::npos ||
                     (last == w && text.substr(0, w).find(kBlank) == std::string_view::npos);
    if (long_word) {
      if (ctx.settings.ChompLong) {
        // The rest of the word is cut off, but the words after it stay: only
        // the over-long word is given up, never the text that follows. That
        // text starts at its first word, as after a split: a blank kept in
        // front would make the rest one character longer than it is, and a
        // rest of blanks alone would later go out as an empty line.
        WriteOutputLine(ctx, prefix, indent, text.substr(0, w - 1), rejected);
        size_t word_end = text.find(kBlank, w - 1);
        size_t next = word_end == std::string_view::npos ? std::string_view::npos
                                                         : text.find_first_not_of(kBlank, word_end);
        at = next == std::string_view::npos ? buffer.size() : at + next;
      } else if (text.size() <= w - 1) {
        WriteOutputLine(ctx, prefix, indent, text, rejected);
        at = buffer.size();
      } else {
        WriteOutputLine(ctx, prefix, indent, text.substr(0, w - 1), rejected);
        at += w - 1;
      }
    } else if (text.size() <= w) {
      WriteOutputLine(ctx, prefix, indent, text, rejected);
      at = buffer.size();
    } else {
      WriteOutputLine(ctx, prefix, indent, text.substr(0, last + 1), rejected);
      at += last + 1;
    }
  }
  ShowProgressOnce(ctx);
  return at;
}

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

/// A buffer that held a huge line gives its memory back once it is written.
void ReleaseIfHuge(std::string& buffer) {
  if (buffer.capacity() > 16 * kMoveAbove && buffer.size() < buffer.capacity() / 4)
    buffer.shrink_to_fit();
}

/// The line continues or starts the buffer's text; it is written at once
/// unless quoted text is being joined into full lines.
void AppendAndEmit(RunContext& ctx, std::string_view line, std::string& storage,
                   std::string& buffer) {
  EngineState& e = ctx.engine;
  if (e.InQuote && ctx.options.ReWrap) {
    if (buffer.empty())
      TakeIntoEmptyBuffer(line, storage, buffer);
    else
      buffer.append(line);
  } else if (buffer.empty()) {
    // The usual case: write straight from the line, keep only its tail.
    size_t at = EmitFrom(ctx, line, 0, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);
    TakeIntoEmptyBuffer(line.substr(at), storage, buffer);
  } else {
    buffer.append(line);
    EmitLine(ctx, buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);
  }
  // A rejected line leaves the flag alone, so the blank lines around it
  // collapse to one in the main output.
  if (!e.BufferRejected) e.LastOutputBlank = false;
}

}  // namespace

void EmitLine(RunContext& ctx, std::string& buffer, int margin, const std::string& prefix,
              bool rejected, int indent) {
  size_t at = EmitFrom(ctx, buffer, 0, margin, prefix, rejected, indent);
  buffer.erase(0, at);
}

void FlushBuffer(RunContext& ctx, std::string& buffer, int margin, const std::string& prefix,
                 bool rejected, int indent) {
  size_t at = 0;
  while (at < buffer.size()) at = EmitFrom(ctx, buffer, at, margin, prefix, rejected, indent);
  buffer.clear();
  ReleaseIfHuge(buffer);
}

void FlushFinalBuffer(RunContext& ctx) {
  EngineState& e = ctx.engine;
  // What the buffer still holds is the tail of the last paragraph: it keeps
  // that paragraph's prefix and indentation (a quoted line of an edited reply
  // must not lose its "JQP>" on the wrapped part), and inside a quoted block
  // that no header line closed, rejected text stays out of the reply.
  if (e.InQuote)
    FlushBuffer(ctx, e.LineBuffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
  else
    FlushBuffer(ctx, e.LineBuffer, ctx.settings.TemplateMargin, e.OutputPrefix, false,
                e.PrevIndent);
}

void DrainBuffer(RunContext& ctx, std::string& buffer, int margin, const std::string& prefix,
                 bool rejected, int indent) {
  size_t at = 0;
  // Each line written consumes at least one character, so this ends even
  // when the margin is zero or negative.
  while (at < buffer.size() &&
         static_cast<long long>(buffer.size() - at) > static_cast<long long>(margin))
    at = EmitFrom(ctx, buffer, at, margin, prefix, rejected, indent);
  buffer.erase(0, at);
  ReleaseIfHuge(buffer);
}

void ParagraphStep(RunContext& ctx, std::string_view line, std::string& storage,
                   std::string& buffer) {
  EngineState& e = ctx.engine;
  // The line's text may move into the buffer below.
  const bool blank = line.empty();
  if (blank) {
    FlushBuffer(ctx, buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    e.BufferRejected = false;
    if (!e.LastOutputBlank) WriteBlankLine(ctx);
    e.LastOutputBlank = true;
    e.AddQuoteSpace = false;
  } else if (e.ParagraphPrefix != e.LinePrefix || e.ParagraphInQuote != e.InQuote) {
    // The same marks on the other side of a quote header line start a new
    // paragraph too: inside the block they are deepened, outside they are not.
    FlushBuffer(ctx, buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    if (QuoteDepth(e.ParagraphPrefix) < QuoteDepth(e.LinePrefix) && !e.LastOutputBlank &&
        ctx.settings.ForceBlank)
      WriteBlankLine(ctx);
    e.OutputPrefix.assign(TrimRightView(e.LinePrefix));
    if (e.InQuote) e.OutputPrefix.push_back('>');
    e.ParagraphPrefix = e.LinePrefix;
    e.ParagraphInQuote = e.InQuote;
    AppendAndEmit(ctx, line, storage, buffer);
    e.ParagraphIndent = e.Indent;
  } else if (e.Indent != e.PrevIndent && e.Indent == e.ParagraphIndent) {
    FlushBuffer(ctx, buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    AppendAndEmit(ctx, line, storage, buffer);
  } else {
    AppendAndEmit(ctx, buffer.empty() ? line : TrimLeftView(line), storage, buffer);
  }
  if (ctx.options.FceEmptBuf)
    FlushBuffer(ctx, buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);
  if (!buffer.empty()) buffer.push_back(kBlank);
  e.PrevIndent = e.Indent;
  e.LineStartMark = !blank || e.LastOutputBlank;
}

}  // namespace velnor
