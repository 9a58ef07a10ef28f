#pragma once

#include <string>

namespace velnor {

/// Flags shared across the run.
struct RunFlags {
  bool OrgWindowOpen = false;
  /// The addressee from a "~TO" header field; empty when there was none.
  std::string ToName;
};

}  // namespace velnor
