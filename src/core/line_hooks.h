#pragma once

#include <optional>
#include <string>

namespace velnor {

/// How the engine hands lines to the template processor. Without hooks the
/// engine consumes nothing, so it can run (and be tested) on its own.
class LineHooks {
 public:
  virtual ~LineHooks() = default;
  /// True when the line is consumed; may rewrite it (macro expansion).
  virtual bool TemplateStep(std::string& line) = 0;
  /// True for a header line with a listed field. An "OF" or "ORG" field hands
  /// back the author's name in `author`.
  virtual bool ParseHeaderLine(const std::string& line, std::optional<std::string>& author) = 0;
};

}  // namespace velnor
