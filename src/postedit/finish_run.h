#pragma once

#include "core/run_context.h"
#include "engine/engine.h"
#include "postedit/pass_output.h"
#include "templates/template_processor.h"

namespace velnor {

/// The finishing steps: the TmNice tagline and the attachment are appended,
/// "temp2" replaces the reply (a copy of the old one kept as `OldFile` unless
/// `NoBackup`), its archive attribute clear, the run context stored; ends the
/// run. Everything that can fail is done before the reply is replaced, in one
/// rename, so a reply always stands under its name: `kExitOk` means that the
/// new reply is in place, `kExitFailure` that the reply and the complete output
/// are as they were, and the backup too unless that rename itself failed (a
/// box says why, and what became of the backup). `engine`, `templates` and
/// `output` are the pass's: they write the attachment and hold the run
/// context, and the window the pass shows closes with the progress bar.
RunEnd FinishRun(RunContext& ctx, Engine& engine, TemplateProcessor& templates, PassOutput& output);

}  // namespace velnor
