#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// Takes one input line into the engine (the line may be rewritten).
void ProcessLine(RunContext& ctx, std::string& line, std::string& buffer);
/// Writes out whatever the buffer holds with the given margin, prefix,
/// rejection and indentation.
void FlushBuffer(RunContext& ctx, std::string& buffer, int margin, const std::string& prefix,
                 bool rejected, int indent);
/// The end-of-input flush: what the buffer still holds goes out at the
/// template margin (the quoting margin in a quoted block left open) with the
/// prefix and indentation of the paragraph it belongs to.
void FlushFinalBuffer(RunContext& ctx);
/// Writes one line taken from the front of the buffer (a blank line when it
/// holds only blanks) to the complete output and, unless rejected, to "temp2".
void EmitLine(RunContext& ctx, std::string& buffer, int margin, const std::string& prefix,
              bool rejected, int indent);

}  // namespace velnor
