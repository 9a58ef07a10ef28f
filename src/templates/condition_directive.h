#pragma once

#include <string>

#include "driver/run_context.h"

namespace velnor {

/// Handles a line beginning "##": switches the template state, possibly under
/// an "IFONLY" list of conditions. Unknown "##" lines change nothing; the
/// result tells whether the line was a directive at all.
bool ConditionDirective(RunContext& ctx, const std::string& line);

}  // namespace velnor
