#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// Appends the chosen attachment to both outputs; nothing for an empty name.
void AttachFile(RunContext& ctx, const std::string& file_name, const std::string& note,
                bool delete_after);

}  // namespace velnor
