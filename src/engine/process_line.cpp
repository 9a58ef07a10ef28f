#include "engine/engine.h"

namespace velnor {

// Placeholder until the engine lands: copies lines through unchanged.
void ProcessLine(RunContext& ctx, std::string& line, std::string& /*buffer*/) {
  ctx.files.WriteLine(2, line);
  ctx.files.WriteLine(3, line);
}

void FlushBuffer(RunContext& /*ctx*/, std::string& /*buffer*/, int, const std::string&, bool, int) {
}

}  // namespace velnor
