#pragma once

#include <string>

#include "core/run_context.h"
#include "engine/engine.h"
#include "templates/template_processor.h"

namespace velnor {

/// Appends the chosen attachment to both outputs through the pass's engine
/// (and template language, for a message); nothing for an empty name.
void AttachFile(RunContext& ctx, Engine& engine, TemplateProcessor& templates,
                const std::string& file_name, const std::string& note, bool delete_after);

}  // namespace velnor
