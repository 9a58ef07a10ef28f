#pragma once

#include <optional>

#include "core/run_context.h"

namespace velnor {

/// Supplies the settings and reject list when "VELNOR.CFG" is missing. A value
/// means the run has ended.
std::optional<RunEnd> FirstRunSetup(RunContext& ctx);

}  // namespace velnor
