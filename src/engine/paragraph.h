#pragma once

#include <string>
#include <string_view>

#include "core/run_context.h"

namespace velnor {

/// Ends `ProcessLine`: puts the analysed line into the buffer, closing the
/// paragraph in progress at a blank line, a new quote prefix or a new
/// indentation, and writes what is due. `line` lies in `storage`, from which
/// a long line's text may be moved into the buffer, leaving it empty.
void ParagraphStep(RunContext& ctx, std::string_view line, std::string& storage,
                   std::string& buffer);

/// Writes lines while the buffer holds more than `margin` characters.
void DrainBuffer(RunContext& ctx, std::string& buffer, int margin, const std::string& prefix,
                 bool rejected, int indent);

}  // namespace velnor
