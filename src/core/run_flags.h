#pragma once

#include <string>
#include <vector>

namespace velnor {

/// Flags shared across the run.
struct RunFlags {
  /// Postscript file names refused and reported so far: each is reported once
  /// in a run, not again in every pass.
  std::vector<std::string> RefusedPostscripts;
};

}  // namespace velnor
