#pragma once

#include <string>

namespace velnor {

/// How the engine hands lines to the template processor. Without hooks the
/// engine consumes nothing, so it can run (and be tested) on its own.
class LineHooks {
 public:
  virtual ~LineHooks() = default;
  /// True when the line is consumed; may rewrite it (macro expansion).
  virtual bool TemplateStep(std::string& line) = 0;
  /// True for a header line with a listed field; `org_seen` set by "OF"/"ORG".
  virtual bool ParseHeaderLine(const std::string& line, bool& org_seen) = 0;
};

}  // namespace velnor
