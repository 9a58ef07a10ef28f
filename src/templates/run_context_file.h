#pragma once

#include <string>

#include "driver/run_context.h"

namespace velnor {

/// The message header step before every pass over the reply (file 1 open).
void PrepareRunContext(RunContext& ctx, bool read_state);
/// Writes the twelve-line "VSIG.STT"; false with `err` on failure.
bool WriteRunContext(RunContext& ctx, std::string* err);

}  // namespace velnor
