#pragma once

#include <string>

namespace velnor {

/// Flags shared across the run.
struct RunFlags {
  /// The recoverable trap's flag: -1 after a trapped failure, never cleared by the trap.
  int ErrorFlag = 0;
  bool QuoteHeaderMissing = false;
  bool OrgWindowOpen = false;
  /// The addressee from a "~TO" header field; empty when there was none.
  std::string ToName;
};

}  // namespace velnor
