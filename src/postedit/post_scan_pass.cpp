#include "postedit/post_scan_pass.h"

#include <string>

#include "core/common_operations.h"
#include "engine/engine.h"
#include "postedit/finish_report.h"
#include "postedit/finish_run.h"
#include "postedit/pass_output.h"
#include "postedit/run_files.h"
#include "postedit/traps.h"
#include "templates/file_text.h"
#include "templates/postscript_file.h"
#include "templates/run_context_file.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

/// Larger replies may be more than the mail reader can take.
constexpr std::int64_t kLargestSafeReply = 64000;

/// Every line of a file through the engine; an inserted file's in the
/// reply's set.
void ProcessAll(RunContext& ctx, Engine& engine, int number, LineOrigin origin,
                FileText* file_text = nullptr) {
  std::string line;
  while (!ctx.files.failure() && ctx.files.ReadLine(number, line)) {
    if (file_text) file_text->Convert(line);
    engine.Take(line, origin);
  }
}

/// The postscript named in the processing run, read as the current input so
/// that its directives work, while the reply's own lines are only text. The
/// name is held to the rules again: the run context may come from an older
/// run, or have been written by hand.
void AppendPostscript(RunContext& ctx, Engine& engine, TemplateStateData& t) {
  const std::string& name = t.PostscriptFile;
  if (name.empty()) return;
  if (std::string why = PostscriptRefusal(ctx, name); !why.empty()) {
    ReportRefusedPostscript(ctx, name, why);
    return;
  }
  const std::string path = PostscriptPath(ctx, name);
  const int number = ctx.files.LowestFree();
  if (!ctx.files.OpenRead(number, path)) {
    ReportFinishFailure(ctx, {"Unable to access the postscript file", "Which should be:", name});
    return;
  }
  t.CurrentInput = number;
  FileText file_text(ctx, number, name);
  ProcessAll(ctx, engine, number, LineOrigin::kInsertedFile, &file_text);
  t.CurrentInput = kReplyFile;
  ctx.files.Close(number);
  // Added after the editor closed, it is never seen on the screen: a script
  // that runs the reader learns of it here.
  if (!ctx.files.failure() && ctx.kit().Headless())
    ctx.kit().ReportLine("The postscript file " + ReportedReplyText(ctx, path) +
                         " is appended to " + ctx.settings.TerMailFile + ".");
}

}  // namespace

RunEnd PostScanPass(RunContext& ctx, Window check) {
  if (auto end = OpenReplyFile(ctx)) return *end;
  if (RefuseSharedFiles(ctx, true)) {
    ctx.files.CloseAll();
    return ExitProgram(ctx, kExitFailure);
  }
  TemplateProcessor templates(ctx);
  PrepareRunContext(templates, true);
  if (ctx.files.failure()) return UntrappedFailure(ctx);
  // The complete output of this pass is discarded: the processing run's
  // stays as it was.
  std::string err;
  if (!ctx.files.OpenWork(kWorkFile, kWorkFileName, &err)) {
    ctx.files.Fail(kWorkFileName, err);
    return UntrappedFailure(ctx);
  }
  ctx.files.OpenWrite(kCompleteFile, "NUL");
  ctx.kit().StatusBox(platform::kStatusOpen, "Processing file...", ctx.colours.WindowColour, 0);
  if (ctx.files.Length(kReplyFile) > kLargestSafeReply)
    ShowMessage(ctx,
                {"** WARNING **", "The file input into Velnor 2 is larger than 64 thousand bytes.",
                 "This means that the output is likely to be too big",
                 "for TerMail to handle! - You have been warned!"},
                10, 35, ctx.colours.HighlightColour);
  PassOutput output(ctx);
  output.KeepShown(std::move(check));
  Engine engine(EngineSettingsOf(ctx.settings, ctx.rejects, ctx.charset), ctx.options, true, output,
                output, &templates);
  engine.ExpectQuoteHeaders(templates.state.QuoteHeaderLines);
  templates.taker = &engine;
  ProcessAll(ctx, engine, kReplyFile, LineOrigin::kReply);
  output.Settle();
  if (!ctx.files.failure()) AppendPostscript(ctx, engine, templates.state);
  if (!ctx.files.failure()) engine.Finish();
  output.Settle();
  if (ctx.files.failure()) return UntrappedFailure(ctx);
  return FinishRun(ctx, engine, templates, output);
}

}  // namespace velnor
