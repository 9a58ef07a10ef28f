#pragma once

#include <string>

#include "templates/template_processor.h"

namespace velnor {

/// Puts the built-in English month and day names and am/pm texts in force.
void SetBuiltInNames(TemplateStateData& t);

/// Handles a "#LANG" line: the name after the first five characters, kept as
/// written, names a 40-line language file in `SearchDir`. A file that cannot
/// be read whole keeps the names in force and is reported.
void LoadLanguage(TemplateProcessor& tp, const std::string& line);

}  // namespace velnor
