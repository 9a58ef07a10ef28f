#pragma once

#include "core/run_context.h"
#include "engine/engine.h"
#include "templates/template_processor.h"

namespace velnor {

/// The finishing steps: the TmNice tagline and the attachment are appended,
/// "temp2" replaces the reply (a copy of the old one kept as `OldFile` unless
/// `NoBackup`), its archive attribute clear, the run context stored; ends the
/// run. Everything that can fail is done before the reply is replaced, in one
/// rename, so a reply always stands under its name: `kExitOk` means that the
/// new reply is in place, `kExitFailure` that the reply and the complete output
/// are as they were, and the backup too unless that rename itself failed (a
/// box says why, and what became of the backup). `engine` and `templates`
/// are the pass's: they write the attachment and hold the run context.
RunEnd FinishRun(RunContext& ctx, Engine& engine, TemplateProcessor& templates);

}  // namespace velnor
