#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/run_context.h"

namespace velnor {

// The fatal traps: each shows its box and ends the run with exit code 1.

/// Opens the reply file under the input-missing trap; a value means
/// the file could not be opened and the run has ended.
std::optional<RunEnd> OpenReplyFile(RunContext& ctx);
/// "Unable to locate file" and the reply's name, then the end of the run. A
/// reply that is there but cannot be read ("Is a directory", "Permission
/// denied") gets the system's reason on a second line.
RunEnd InputMissing(RunContext& ctx, const std::string& reason = "");

/// Ends the run after a file operation failed outside any trap: a box naming
/// the file and the system's reason, every file closed and the work files
/// removed, exit code 1.
RunEnd UntrappedFailure(RunContext& ctx);

}  // namespace velnor
