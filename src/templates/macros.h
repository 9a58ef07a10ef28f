#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// Replaces every "#" followed by a macro keyword or a date token by its value.
/// Inserted values are not scanned again.
void ExpandMacros(RunContext& ctx, std::string& line);

}  // namespace velnor
