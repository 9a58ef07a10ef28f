#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// Handles a line beginning "##": switches the template state, possibly under
/// an "IFONLY" list of conditions. Unknown "##" lines change nothing.
void ConditionDirective(RunContext& ctx, const std::string& line);

}  // namespace velnor
