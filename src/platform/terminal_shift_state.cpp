#include "platform/terminal_shift_state.h"

namespace velnor::platform {

struct TerminalShiftState::Sources {};

TerminalShiftState::TerminalShiftState() : sources_(std::make_unique<Sources>()) {}
TerminalShiftState::~TerminalShiftState() = default;

int TerminalShiftState::Query() {
  return 0;
}

}  // namespace velnor::platform
