#include "config/first_run.h"

#include "config/defaults.h"

namespace velnor {

// Until the set-up dialog exists, a missing configuration means TerMail 3
// defaults, with nothing asked and nothing written.
std::optional<RunEnd> FirstRunSetup(RunContext& ctx) {
  ApplyFirstRunDefaults(ctx.settings, kTerMail3);
  LoadDefaultRejects(ctx.rejects);
  return std::nullopt;
}

}  // namespace velnor
