#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

// Operations that every part of a run may use.

/// Sets the status box's bar from the read position of the reply, in whole
/// 128-byte records, at most 100 percent; an empty reply shows 100.
void ShowProgress(RunContext& ctx);
/// Deletes a file if it can; a failure changes nothing for the run.
void TryDelete(RunContext& ctx, const std::string& name);
/// Opens the file for reading on the lowest free file number and returns that
/// number; 0 when it cannot be opened (`err` says why).
int OpenForInput(RunContext& ctx, const std::string& name, std::string* err = nullptr);
/// The common end of a run: removes the work files still held (a run that
/// put its files in place holds none), closes the windows still open, wipes
/// the screen, clears it, restores the terminal.
RunEnd ExitProgram(RunContext& ctx, int code = kExitOk);

}  // namespace velnor
