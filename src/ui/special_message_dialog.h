#pragma once

#include <functional>
#include <optional>

#include "core/run_context.h"

namespace velnor {

/// The switches of the dialog that hold for the rest of the run.
struct SpecialOptions {
  EngineOptions engine;
  bool ForceLeft = false;
};

/// Attachment mode, run when the Attach option was switched on; handed in by
/// the caller, since attachments are built on the screens.
using AttachmentStep = std::function<void(RunContext&)>;

/// `options` with those the run was started with ("--options",
/// VELNOR2_OPTIONS) switched on, as the dialog would switch them.
SpecialOptions WithStartOptions(SpecialOptions options, const StartOptions& start);

/// The options dialog, shown only while Ctrl and right Shift are held or when
/// Ctrl+O waits in the terminal's input: it switches the clean-up options and
/// the short-line threshold for this run and may run attachment mode. It
/// shows `now` and returns what the user chose (Attach starts off, ShortDetc
/// as the run was started); nothing when it was not shown. Shown, the user is
/// at the keyboard to choose list entries by hand too.
std::optional<SpecialOptions> SpecialMessageDialog(RunContext& ctx, const SpecialOptions& now,
                                                   const AttachmentStep& attachment_mode);

}  // namespace velnor
