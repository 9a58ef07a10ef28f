#pragma once

#include <string>

namespace velnor {

/// What attachment mode chose, for the finishing step to append.
struct AttachState {
  std::string AttachFileName;
  std::string AttachNote;
  bool DeleteAfterAttach = false;
  bool AttachIsMessage = false;
};

}  // namespace velnor
