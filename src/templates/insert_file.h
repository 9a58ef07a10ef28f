#pragma once

#include <string>

#include "templates/template_processor.h"

namespace velnor {

/// Insertions nest at most this deep; the next open fails like a missing file.
inline constexpr int kMaxInsertDepth = 16;
/// One directive of the reply brings in at most this many files, nested ones
/// included: a file that includes itself more than once would otherwise be
/// read a number of times that grows exponentially with the depth.
inline constexpr int kMaxInsertedFiles = 1000;
/// An inline list holds at most this many entries.
inline constexpr int kMaxListEntries = 150;

/// Handles "#INCLUDE" and "#INSERT": `argument` (the text after the directive
/// word) names a file, or with a leading "_" a mode for an inline list read
/// from the current input. The file's lines go through the engine.
void InsertFile(TemplateProcessor& tp, const std::string& argument);

}  // namespace velnor
