#pragma once

#include <optional>
#include <string>

#include "core/run_context.h"

namespace velnor {

/// One line through the template language: true when it is consumed; in the
/// normal state its macros are expanded in place, in the ignore state a
/// leading "$" is dropped.
bool TemplateStep(RunContext& ctx, std::string& line, const LineFacts& facts);

/// The template language as the engine's line hooks.
class TemplateProcessor final : public LineHooks {
 public:
  explicit TemplateProcessor(RunContext& ctx) : ctx_(ctx) {}
  bool TemplateStep(std::string& line, const LineFacts& facts) override;
  bool ParseHeaderLine(const std::string& line, std::optional<std::string>& author) override;

 private:
  RunContext& ctx_;
};

}  // namespace velnor
