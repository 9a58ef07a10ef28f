#pragma once

#include <memory>

#include "platform/keyboard.h"

namespace velnor::platform {

/// The shift state from the first source that answers: the Linux console, the
/// kernel's keyboard devices, then X11. The source is chosen once, on the first
/// query; later queries cost one call to it.
class TerminalShiftState final : public ShiftState {
 public:
  TerminalShiftState();
  ~TerminalShiftState() override;
  TerminalShiftState(const TerminalShiftState&) = delete;
  TerminalShiftState& operator=(const TerminalShiftState&) = delete;

  int Query() override;

 private:
  struct Sources;
  std::unique_ptr<Sources> sources_;
};

}  // namespace velnor::platform
