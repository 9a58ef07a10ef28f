#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// The TmNice step: writes a request for `name` into `TmNiceFile` inside
/// `TmNiceLocation`, runs TmNice on it and appends the ".!." line it leaves to
/// both outputs. Any failure is reported in a box and the run goes on without
/// a tagline line; the current directory is always set back. False only when
/// no folder to go back to could be made current (reported): the reply must
/// then not be replaced, since its name would resolve in the wrong folder.
[[nodiscard]] bool RequestTagline(RunContext& ctx, const std::string& name);

/// "~TO" + name + " ~F" + first name + " ~L" + the rest of the name.
std::string TmNiceRequestLine(const std::string& name);

/// Where the run goes back to after the TmNice step: the folder it started
/// in, the mail reader's (`TerMailLocation` when that folder is not known).
/// False with `err` when it cannot be made current.
bool ReturnToTerMailLocation(RunContext& ctx, std::string* err);

}  // namespace velnor
