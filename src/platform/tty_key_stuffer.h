#pragma once

#include "platform/keyboard.h"

namespace velnor::platform {

/// Places keys in the controlling terminal's input queue (TIOCSTI) where the
/// kernel permits it.
class TtyKeyStuffer final : public KeyStuffer {
 public:
  bool StuffKeys(std::string_view text) override;
};

}  // namespace velnor::platform
