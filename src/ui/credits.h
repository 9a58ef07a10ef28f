#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// The program information screen, shown from any menu by D or F10: the
/// product's initials in a border of stars, lit cell by cell in random colours,
/// and a scrolling credits line, until a key is pressed.
void ShowCredits(RunContext& ctx);

/// The credits line as it scrolls: 239 characters, the first 48 blank.
std::string CreditsText();

}  // namespace velnor
