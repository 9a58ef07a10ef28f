#include "driver/pre_edit_run.h"

#include <optional>
#include <string>

#include "attach/attachment_mode.h"
#include "core/common_operations.h"
#include "engine/engine.h"
#include "postedit/finish_run.h"
#include "postedit/pass_output.h"
#include "postedit/run_files.h"
#include "postedit/traps.h"
#include "templates/run_context_file.h"
#include "ui/dialogs.h"
#include "ui/special_message_dialog.h"

namespace velnor {

namespace {

/// Creates "temp2" and the complete output afresh: links left under their
/// names are not written through, and the old complete output stays until
/// the new one takes its name.
bool CreateOutputs(RunContext& ctx) {
  std::string err;
  if (!ctx.files.OpenWork(kWorkFile, kWorkFileName, &err)) {
    ctx.files.Fail(kWorkFileName, err);
    return false;
  }
  // Without a name the complete output is not kept: the null device takes
  // it, so nothing is left beside the reply under the bare staging name.
  const std::string complete =
      ctx.settings.NoRejectFile.empty() ? "NUL" : ctx.settings.NoRejectFile;
  if (!ctx.files.OpenStaged(kCompleteFile, complete, &err)) {
    ctx.files.Fail(complete, err);
    return false;
  }
  return true;
}

bool RestartKeysHeld(RunContext& ctx) {
  return (ctx.platform.shift.Query() & (platform::kRightShift | platform::kCtrl)) != 0;
}

void KeepOptions(RunContext& ctx, const SpecialOptions& options) {
  ctx.options = options.engine;
  ctx.settings.ForceLeft = options.ForceLeft;
}

enum class LoopEnd { kEndOfInput, kRestart, kFailure };

LoopEnd ReadLoop(RunContext& ctx, Engine& engine) {
  // An empty reply has no first line to read: straight to the final flush.
  if (ctx.files.AtEnd(kReplyFile)) return LoopEnd::kEndOfInput;
  std::string line;
  for (;;) {
    // The next read says where the reply ends, so no end test is asked
    // between lines. A read that fails before any byte of a new line is
    // the failure an end test would have found there: it ends the input,
    // and the finishing step reports it. One that fails within a line
    // (bytes of it read) abandons the pass.
    if (!ctx.files.ReadLine(kReplyFile, line))
      return ctx.files.failure() && !line.empty() ? LoopEnd::kFailure : LoopEnd::kEndOfInput;
    engine.Take(line, LineOrigin::kReply);
    if (ctx.files.failure()) return LoopEnd::kFailure;
    if (RestartKeysHeld(ctx)) return LoopEnd::kRestart;
  }
}

}  // namespace

std::optional<RunEnd> PreEditPass(RunContext& ctx) {
  // Each pass has a template language of its own: a restart keeps nothing
  // the abandoned pass read.
  TemplateProcessor templates(ctx);
  // The options hold for the rest of the run, a restart too: those it was
  // started with in every pass, those chosen in the dialog from then on.
  KeepOptions(ctx, WithStartOptions({ctx.options, ctx.settings.ForceLeft}, ctx.start_options));
  if (std::optional<SpecialOptions> chosen =
          SpecialMessageDialog(ctx, {ctx.options, ctx.settings.ForceLeft}, [](RunContext& c) {
            c.attach.AttachFileName =
                AttachmentMode(c, c.attach.AttachNote, c.attach.DeleteAfterAttach);
          })) {
    KeepOptions(ctx, *chosen);
    templates.state.ManualChoice = true;
  }
  if (auto end = OpenReplyFile(ctx)) return end;
  if (RefuseSharedFiles(ctx)) {
    ctx.files.CloseAll();
    return ExitProgram(ctx, kExitFailure);
  }
  // The backup the finishing steps keep is copied now, so that the disk
  // writes it while the reply is processed.
  if (!ctx.settings.NoBackup) ctx.fs().PrepareCopy(ctx.settings.TerMailFile, ctx.settings.OldFile);
  PrepareRunContext(templates, false);
  if (ctx.files.failure()) return UntrappedFailure(ctx);
  if (!CreateOutputs(ctx)) return UntrappedFailure(ctx);
  ctx.kit().StatusBox(platform::kStatusOpen, "Processing file...", ctx.colours.WindowColour, 0);

  PassOutput output(ctx);
  Engine engine(EngineSettingsOf(ctx.settings, ctx.rejects, ctx.charset), ctx.options, false,
                output, output, &templates);
  engine.ExpectQuoteHeaders(templates.state.QuoteHeaderLines);
  templates.taker = &engine;
  switch (ReadLoop(ctx, engine)) {
    case LoopEnd::kRestart:
      return std::nullopt;
    case LoopEnd::kFailure:
      return UntrappedFailure(ctx);
    case LoopEnd::kEndOfInput:
      break;
  }
  engine.Finish();
  output.Settle();
  if (ctx.files.failure()) return UntrappedFailure(ctx);
  WarnMissingQuoteStyle(ctx, !engine.QuoteHeaderSeen(), output.author_shown());
  return FinishRun(ctx, engine, templates, output);
}

void WarnMissingQuoteStyle(RunContext& ctx, bool quote_header_missing, bool author_shown) {
  if (!quote_header_missing || !author_shown) return;
  ShowMessage(
      ctx,
      {"WARNING: QUOTE STYLE IS NOT SET TO 2", "This can reduce the output quality considerably.."},
      6, 40, ctx.colours.WarningColour);
}

void PrepareRestart(RunContext& ctx) {
  // The new pass creates its outputs afresh, perhaps under other names read
  // from the settings again, or none at all: those of this pass go now.
  ctx.fs().RemoveWorkFiles();
}

}  // namespace velnor
