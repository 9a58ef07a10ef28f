#pragma once

#include <optional>
#include <string>

#include "templates/template_processor.h"

namespace velnor {

/// Reads a message header line ("~" first) into the macro values and flags.
/// Returns the flag of the last listed field (false for "TO", and for a line
/// with no listed field or not beginning with "~"). An "OF" or "ORG" field
/// also puts the author's name into `author`, the last such field winning;
/// without one `author` is left as it was.
bool ParseHeaderLine(TemplateProcessor& tp, const std::string& line,
                     std::optional<std::string>& author);

}  // namespace velnor
