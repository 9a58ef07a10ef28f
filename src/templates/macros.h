#pragma once

#include <string>

#include "templates/template_processor.h"

namespace velnor {

/// Replaces every "#" followed by a macro keyword or a date token by its value.
/// Inserted values are not scanned again.
void ExpandMacros(TemplateProcessor& tp, std::string& line);

}  // namespace velnor
