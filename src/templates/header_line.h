#pragma once

#include <string>

#include "driver/run_context.h"

namespace velnor {

/// Reads a message header line ("~" first) into the macro values and flags.
/// Returns the flag of the last listed field (false for "TO", and for a line
/// with no listed field or not beginning with "~"); `org_seen` is set by an
/// "OF" or "ORG" field and never cleared here.
bool ParseHeaderLine(RunContext& ctx, const std::string& line, bool& org_seen);

}  // namespace velnor
