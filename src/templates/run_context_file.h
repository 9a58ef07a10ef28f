#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "templates/template_processor.h"

namespace velnor {

/// The state file that carries the macro values, the language file and the
/// postscript file from the processing run to the post-edit run.
inline constexpr const char* kRunContextFile = "VSIG.STT";

/// The message header step before every pass over the reply, which is open:
/// built-in names, clock defaults, the Shift keys, the state file when
/// `read_state` (after the edit), the language file, and otherwise the
/// pre-scan of the header lines.
void PrepareRunContext(TemplateProcessor& tp, bool read_state);
/// Writes the twelve lines of "VSIG.STT" into `file`, created afresh and
/// synced; false with the system's reason in `err`.
bool WriteRunContext(TemplateProcessor& tp, std::string_view file, std::string* err);
/// What the settings check finds worth a word in the files the run after the
/// edit loads by the names "VSIG.STT" carries: a language file SearchDir does
/// not hold, a postscript file that is not there, a state file that cannot
/// be read.
void NoteCarriedFiles(RunContext& ctx, std::vector<std::string>& words);
/// Why "VSIG.STT" may hold what someone else put there, so that the run
/// after the edit takes nothing from it: a symbolic link, another user's
/// file, or one that group or others may write. Empty when it is the user's
/// own or missing.
std::string UntrustedRunContext(RunContext& ctx);
/// A Shift key held now makes template choices manual.
void CheckShiftKeys(TemplateProcessor& tp);

}  // namespace velnor
