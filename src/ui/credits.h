#pragma once

#include "driver/run_context.h"

namespace velnor {

/// The program information screen, shown from any menu by D or F10.
void ShowCredits(RunContext& ctx);

}  // namespace velnor
