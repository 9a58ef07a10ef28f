#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// Runs a command under a framed heading with its output in the lower part of
/// the screen; an empty command starts an interactive shell there, which the
/// user leaves with "exit". The title screen is drawn again afterwards.
void ShellToDos(RunContext& ctx, const std::string& command);

}  // namespace velnor
