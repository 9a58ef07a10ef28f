#pragma once

#include <optional>

#include "core/run_context.h"

namespace velnor {

/// One pass of the processing run, from the options dialog to the finishing
/// steps. No value means the user asked for a restart (Ctrl or right Shift
/// held after a line): the caller starts over from the title screen.
std::optional<RunEnd> PreEditPass(RunContext& ctx);

/// After processing: warns when an "ORG" header field was met (the author
/// shown) but no quote header line, which means the template's quote style is
/// not 2.
void WarnMissingQuoteStyle(RunContext& ctx, bool quote_header_missing, bool author_shown);

/// What a restart clears: the outputs of the abandoned pass, whose engine and
/// windows are gone with it, so none of its text reaches the new ones.
void PrepareRestart(RunContext& ctx);

}  // namespace velnor
