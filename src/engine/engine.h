#pragma once

#include <string>

#include "driver/run_context.h"

namespace velnor {

/// Takes one input line into the engine (the line may be rewritten).
void ProcessLine(RunContext& ctx, std::string& line, std::string& buffer);
/// Writes out whatever the buffer holds with the given margin, prefix,
/// rejection and indentation.
void FlushBuffer(RunContext& ctx, std::string& buffer, int margin, const std::string& prefix,
                 bool rejected, int indent);

}  // namespace velnor
