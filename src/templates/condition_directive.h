#pragma once

#include <string>

#include "templates/template_processor.h"

namespace velnor {

/// Handles a line beginning "##": switches the template state, possibly under
/// an "IFONLY" list of conditions. Unknown "##" lines change nothing.
void ConditionDirective(TemplateProcessor& tp, const std::string& line);

}  // namespace velnor
