#include "templates/run_context_file.h"

namespace velnor {

// Placeholders until the template work lands.
void PrepareRunContext(RunContext& /*ctx*/, bool /*read_state*/) {}
bool WriteRunContext(RunContext& /*ctx*/, std::string* /*err*/) {
  return true;
}

}  // namespace velnor
