#include "engine/clean_up.h"
#include "engine/engine.h"
#include "engine/header_line.h"
#include "engine/paragraph.h"
#include "engine/quote_prefix.h"
#include "engine/reject.h"
#include "engine/uuencode.h"

namespace velnor {

void ProcessLine(RunContext& ctx, std::string& line, std::string& buffer) {
  EngineState& e = ctx.engine;
  const Settings& s = ctx.settings;

  e.ActiveMargin = e.InQuote ? s.Margin : s.TemplateMargin;
  DrainBuffer(ctx, buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);

  const bool was_quoting = e.InQuote;
  if (CheckHeaderLine(ctx, line, e.QuoteInitials, e.InQuote)) {
    // A reply may end with the quoted block, and the end of input writes what
    // is left without prefix and as kept text: the block's last paragraph goes
    // out now, as the next line would write it.
    if (was_quoting && !e.InQuote)
      FlushBuffer(ctx, buffer, s.TemplateMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    return;
  }
  const bool data = UuencodeStep(e, line);
  if (ctx.hooks && ctx.hooks->TemplateStep(line)) return;

  e.PrevBufferRejected = e.BufferRejected;
  e.BufferRejected = e.InQuote && !KeepLine(ctx, line, ctx.rejects, s.Phazer);
  // Rejected and kept text never share an output line.
  if (e.BufferRejected != e.PrevBufferRejected)
    FlushBuffer(ctx, buffer, e.ActiveMargin, e.OutputPrefix, e.PrevBufferRejected, e.Indent);

  if (ctx.options.ReSpace) line = ReSpaceLine(line);

  if (e.InQuote)
    e.LinePrefix = e.QuoteInitials;
  else
    e.LinePrefix.clear();
  // Uuencoded data is taken as it stands: a ">" near its start is no quote
  // mark, and it keeps the indentation of the line before.
  std::string_view text = line;
  if (!data) text = AnalyseQuotePrefix(line, s.LookLevel, e.LinePrefix, e.Indent);

  // A fragment wrapped off a quoted line joins the paragraph before it, but
  // never one on the other side of a quote header line.
  const bool fragment =
      static_cast<long long>(text.size()) < e.ShortLineLimit && e.ParagraphInQuote == e.InQuote;
  if (fragment) {
    e.LinePrefix = e.ParagraphPrefix;
    e.Indent = e.PrevIndent;
  }
  if (e.LineStartMark) e.ParagraphIndent = e.Indent;

  if (e.ParagraphPrefix != e.LinePrefix) e.AddQuoteSpace = false;
  if (e.PrevIndent < e.Indent && e.ParagraphIndent >= e.Indent) e.AddQuoteSpace = false;
  // A fragment's indentation, taken from the line before, has its quote
  // space already: one more would indent every further short line deeper.
  if (e.AddQuoteSpace && e.InQuote && !fragment) ++e.Indent;
  if (e.Indent == 0 && e.InQuote && !text.empty()) {
    e.Indent = 1;
    e.AddQuoteSpace = true;
  }
  if (e.InQuote && ctx.options.ReCapital) {
    line = ReCapitaliseLine(text);
    text = line;
  }
  if (e.InQuote && s.ForceLeft) e.Indent = 1;

  ParagraphStep(ctx, text, line, buffer);
}

}  // namespace velnor
