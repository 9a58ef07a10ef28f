#pragma once

#include "platform/keyboard.h"

namespace velnor::platform {

/// Replaces the controlling terminal's pending input by up to 15 characters
/// (TIOCSTI) where the kernel permits it; where it does not, nothing is placed.
class TtyKeyStuffer final : public KeyStuffer {
 public:
  bool StuffKeys(std::string_view text) override;
};

}  // namespace velnor::platform
