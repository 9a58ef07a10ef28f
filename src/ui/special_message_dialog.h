#pragma once

#include <functional>

#include "core/run_context.h"

namespace velnor {

/// Attachment mode, run when the Attach option was switched on; handed in by
/// the caller, since attachments are built on the screens.
using AttachmentStep = std::function<void(RunContext&)>;

/// The options dialog, shown only while Ctrl and right Shift are held or when
/// Ctrl+O waits in the terminal's input: it switches the clean-up options and
/// the short-line threshold for this run and may run attachment mode.
/// Otherwise nothing changes but for the options the run was started with,
/// which are switched on (and shown on when the dialog opens).
void SpecialMessageDialog(RunContext& ctx, const AttachmentStep& attachment_mode);

}  // namespace velnor
