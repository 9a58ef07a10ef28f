#pragma once

#include <string>

#include "core/run_context.h"
#include "templates/template_processor.h"

namespace velnor {

/// Why `name`, from a "PS" field or the run context, is not taken for the
/// postscript file; empty when it is. The header line carries subjects and
/// names that strangers chose, so only a plain file name counts, and none of
/// the run's own files where it would be looked for.
std::string PostscriptRefusal(RunContext& ctx, const std::string& name);

/// Where the postscript file `name` is read: in the reply's folder, else in
/// `SearchDir`, whichever holds it first (the reply's folder when neither).
std::string PostscriptPath(RunContext& ctx, const std::string& name);

/// Shows, once in a run however many passes meet it, that `name` is not used
/// as the postscript file and why.
void ReportRefusedPostscript(RunContext& ctx, const std::string& name, const std::string& why);

/// The postscript named by a "PS" field: a name that is refused is reported
/// and leaves the one before; an empty one names none.
void TakePostscriptName(TemplateProcessor& tp, const std::string& name);

}  // namespace velnor
