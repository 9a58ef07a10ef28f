#pragma once

#include <string>
#include <string_view>

#include "core/engine_options.h"
#include "core/line_hooks.h"
#include "core/settings.h"
#include "engine/engine_events.h"
#include "engine/engine_state.h"
#include "engine/header_line.h"
#include "engine/line_writer.h"
#include "engine/reply_text.h"

namespace velnor {

/// What the engine needs of the settings.
struct EngineSettings {
  int Margin = 0;
  int TemplateMargin = 0;
  int LookLevel = 0;
  int Phazer = 0;
  bool ForceLeft = false;
  bool ForceBlank = false;
  bool ChompLong = false;
  /// Quoted lines beginning with one of these stay out of the main output.
  const RejectList* Rejects = nullptr;
  /// The set the reply is in, which its lines stay in.
  text::Charset Charset = text::Charset::kCp437;
};
EngineSettings EngineSettingsOf(const Settings& settings, const RejectList& rejects,
                                text::Charset charset = text::Charset::kCp437);

/// The quote re-formatting engine for one pass over a reply: it takes the
/// input lines one by one, recognises the header lines, quotes, rejects and
/// re-wraps, and writes the output lines to its sink. The template language
/// sees each line through the hooks.
class Engine final : public TextTaker {
 public:
  /// `post_edit_pass`: the pass after the edit, which keeps every line and
  /// reads no header line.
  Engine(const EngineSettings& settings, const EngineOptions& options, bool post_edit_pass,
         LineSink& sink, EngineEvents& events, LineHooks* hooks = nullptr);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The reply's quote header lines, counted before the pass.
  void ExpectQuoteHeaders(int count) { e_.QuoteHeaderLines = count; }
  /// Takes one input line (the line may be rewritten).
  void Take(std::string& line, LineOrigin origin = LineOrigin::kReply) override;
  /// The end-of-input flush: what the buffer still holds goes out at the
  /// template margin (the quoting margin in a quoted block left open) with the
  /// prefix and indentation of the paragraph it belongs to.
  void Finish();

  void EndParagraph() override;
  void WriteNote(std::string_view text, std::string_view prefix, int indent) override;
  /// The flush after an attached message: its last paragraph at the template
  /// margin, as kept text.
  void EndAttachedMessage();
  /// An empty line to both outputs.
  void WriteBlankLine();
  /// A line to both outputs as it stands.
  void WriteVerbatim(std::string_view line);

  /// Recognises the header-field lines, the "~TO" line and the quote header
  /// line, which are consumed (true). The "ORG"/"OF" field sets the initials;
  /// each quote header line enters or leaves the quoted block.
  bool CheckHeaderLine(const std::string& line, LineOrigin origin) {
    if (post_edit_pass_) return false;
    // Everything from the reply's first quote header line to its last was
    // written by someone else: no line there is a header field or names the
    // addressee, and a header line the message carries itself is its text.
    // Inside it only a quote header line is one, and the usual line is told
    // from that by its length.
    if (e_.InQuote || InReceivedMessage(e_)) return line == kQuoteHeaderLine && QuoteHeader(origin);
    return CheckHeaderFields(line, origin);
  }

  /// The pass after the edit.
  bool PostEditPass() const { return post_edit_pass_; }
  /// A quote header line was met in this pass.
  bool QuoteHeaderSeen() const { return e_.QuoteHeaderSeen; }
  /// The carried state, for tests and for what follows a pass.
  EngineState& State() { return e_; }
  const EngineState& State() const { return e_; }
  /// How the reply's characters are measured and cased.
  const ReplyText& Text() const { return text_; }
  /// The writer of the output lines.
  LineWriter& Writer() { return writer_; }

 private:
  /// Moves into or out of the quoted block at a quote header line; false when
  /// the line is text. The reply's first one enters the block and its last one
  /// (counted before the pass) leaves it; those between belong to the message.
  /// Elsewhere (an inserted file or attached message, or a reply not counted)
  /// each one switches.
  bool QuoteHeaderStep(LineOrigin origin);
  /// A quote header line: `QuoteHeaderStep` and the initials it needs.
  bool QuoteHeader(LineOrigin origin);
  /// `CheckHeaderLine` before the received message and after it.
  bool CheckHeaderFields(const std::string& line, LineOrigin origin);
  void ParagraphStep(std::string_view line, std::string& storage, bool new_prefix);
  void AppendAndEmit(std::string_view line, std::string& storage);

  EngineSettings s_;
  EngineOptions options_;
  bool post_edit_pass_;
  LineSink& sink_;
  EngineEvents& events_;
  LineHooks* hooks_;
  RejectList no_rejects_;
  const RejectList& rejects_;
  ReplyText text_;
  LineWriter writer_;
  EngineState e_;
};

}  // namespace velnor
