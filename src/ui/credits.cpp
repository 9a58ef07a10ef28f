#include "ui/credits.h"

namespace velnor {

// Placeholder until the screen work lands.
void ShowCredits(RunContext& /*ctx*/) {}

}  // namespace velnor
