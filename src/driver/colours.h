#pragma once

#include "core/run_context.h"

namespace velnor {

/// Sets the screen colours: the colour values, or the monochrome ones when the
/// display has no colours.
void InitColours(RunContext& ctx);

}  // namespace velnor
