#pragma once

#include <optional>

#include "core/run_context.h"

namespace velnor {

/// Keeps other runs out of the folders this run may change, until it ends:
/// the current folder (the settings file, "temp2", "VSIG.STT", "RE_EDIT"),
/// and with `reply` also the folders of the reply, its backup and its
/// complete output as the settings name them. A run that finds one taken
/// waits a few seconds with a note; a value means the other run kept it: a
/// box has said so and the run has ended, nothing changed.
std::optional<RunEnd> HoldRunFolders(RunContext& ctx, bool reply);

}  // namespace velnor
