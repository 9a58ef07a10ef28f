#pragma once

#include "core/run_context.h"

namespace velnor {

/// The options and attachment dialog, shown only while Ctrl and right Shift are held.
void SpecialMessageDialog(RunContext& ctx);

}  // namespace velnor
