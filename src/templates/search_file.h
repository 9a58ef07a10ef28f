#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// Opens `SearchDir` followed by `name` for reading on the lowest free file
/// number. Returns the number, or 0 when there is no such readable file (an
/// empty name or a directory counts as missing, and so does a file the run
/// is writing).
int OpenSearchFile(RunContext& ctx, const std::string& name);

/// Whether `path` is one of the two files this run is writing: "temp2" or the
/// new complete output. Read while it grows by what is read, it would never end.
bool IsRunOutput(RunContext& ctx, const std::string& path);

/// The six-line "Sorry!  I cannot access the file" box for a file (or list)
/// that is skipped.
void ReportSkippedFile(RunContext& ctx, const std::string& name);

}  // namespace velnor
