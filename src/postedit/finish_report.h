#pragma once

#include <string>
#include <vector>

#include "core/run_context.h"

namespace velnor {

/// Shows a failure of the finishing steps in a warning box centred on
/// `centre_row`. Lines are cut so that the box always fits the screen, however
/// long a path or reason is.
void ReportFinishFailure(RunContext& ctx, const std::vector<std::string>& lines,
                         int centre_row = 10);

}  // namespace velnor
