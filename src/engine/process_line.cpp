#include "engine/clean_up.h"
#include "engine/engine.h"
#include "engine/quote_prefix.h"
#include "engine/reject.h"
#include "engine/uuencode.h"

namespace velnor {

EngineSettings EngineSettingsOf(const Settings& settings, const RejectList& rejects,
                                text::Charset charset) {
  return EngineSettings{settings.Margin,
                        settings.TemplateMargin,
                        settings.LookLevel,
                        settings.Phazer,
                        settings.ForceLeft,
                        settings.ForceBlank,
                        settings.ChompLong,
                        &rejects,
                        charset};
}

Engine::Engine(const EngineSettings& settings, const EngineOptions& options, bool post_edit_pass,
               LineSink& sink, EngineEvents& events, LineHooks* hooks)
    : s_(settings),
      options_(options),
      post_edit_pass_(post_edit_pass),
      sink_(sink),
      events_(events),
      hooks_(hooks),
      rejects_(settings.Rejects ? *settings.Rejects : no_rejects_),
      text_(settings.Charset),
      writer_(sink, events, settings.ChompLong, text_) {}

void Engine::Take(std::string& line, LineOrigin origin) {
  EngineState& e = e_;
  std::string& buffer = e.LineBuffer;

  e.ActiveMargin = e.InQuote ? s_.Margin : s_.TemplateMargin;
  writer_.Drain(buffer, e.ActiveMargin, e.OutputPrefix, e.BufferRejected, e.Indent);

  const bool was_quoting = e.InQuote;
  if (CheckHeaderLine(line, origin)) {
    // A reply may end with the quoted block, and the end of input writes what
    // is left without prefix and as kept text: the block's last paragraph goes
    // out now, as the next line would write it.
    if (was_quoting && !e.InQuote)
      writer_.Flush(buffer, s_.TemplateMargin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
    return;
  }
  const bool data = UuencodeStep(e, line);
  if (hooks_ && hooks_->TemplateStep(line, LineFacts{data, InReceivedMessage(e), post_edit_pass_}))
    return;

  e.PrevBufferRejected = e.BufferRejected;
  e.BufferRejected = e.InQuote && !post_edit_pass_ && !KeepLine(line, rejects_, s_.Phazer);
  // Rejected and kept text never share an output line.
  if (e.BufferRejected != e.PrevBufferRejected)
    writer_.Flush(buffer, e.ActiveMargin, e.OutputPrefix, e.PrevBufferRejected, e.Indent);

  if (options_.ReSpace) line = ReSpaceLine(line);

  if (e.InQuote)
    e.LinePrefix = e.QuoteInitials;
  else
    e.LinePrefix.clear();
  // Uuencoded data is taken as it stands: a ">" near its start is no quote
  // mark, and it keeps the indentation of the line before.
  std::string_view text = line;
  if (!data)
    text = AnalyseQuotePrefix(line, s_.LookLevel, e.LinePrefix, e.Indent, text_.HasHardBlank());

  // A fragment wrapped off a quoted line joins the paragraph before it, but
  // never one on the other side of a quote header line.
  const bool fragment = options_.ShortLineLimit > 0 &&
                        static_cast<long long>(text_.Width(text)) < options_.ShortLineLimit &&
                        e.ParagraphInQuote == e.InQuote;
  if (fragment) {
    e.LinePrefix = e.ParagraphPrefix;
    e.Indent = e.PrevIndent;
  }
  if (e.LineStartMark) e.ParagraphIndent = e.Indent;

  // Asked again by the paragraph step, on the same two prefixes.
  const bool new_prefix = e.ParagraphPrefix != e.LinePrefix;
  if (new_prefix) e.AddQuoteSpace = false;
  if (e.PrevIndent < e.Indent && e.ParagraphIndent >= e.Indent) e.AddQuoteSpace = false;
  // A fragment's indentation, taken from the line before, has its quote
  // space already: one more would indent every further short line deeper.
  if (e.AddQuoteSpace && e.InQuote && !fragment) ++e.Indent;
  if (e.Indent == 0 && e.InQuote && !text.empty()) {
    e.Indent = 1;
    e.AddQuoteSpace = true;
  }
  if (e.InQuote && options_.ReCapital) {
    line = ReCapitaliseLine(text, text_);
    text = line;
  }
  if (e.InQuote && s_.ForceLeft) e.Indent = 1;

  ParagraphStep(text, line, new_prefix);
}

}  // namespace velnor
