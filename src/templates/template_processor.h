#pragma once

#include <optional>
#include <string>

#include "core/line_hooks.h"
#include "core/run_context.h"
#include "core/template_state.h"

namespace velnor {

/// The template language of one pass over the reply: its state (macro
/// values, dates, names, the template state, the insertions under way), the
/// run it serves (settings, files, screen) and the engine it writes inserted
/// files and taglines through. It reaches the engine only through the line
/// hooks it implements and the text taker it is lent.
class TemplateProcessor final : public LineHooks {
 public:
  explicit TemplateProcessor(RunContext& run) : ctx(run) {}
  TemplateProcessor(const TemplateProcessor&) = delete;
  TemplateProcessor& operator=(const TemplateProcessor&) = delete;

  bool TemplateStep(std::string& line, const LineFacts& facts) override;
  bool ParseHeaderLine(const std::string& line, std::optional<std::string>& author) override;

  RunContext& ctx;
  TemplateStateData state;
  /// The engine of the pass; null before it is made.
  TextTaker* taker = nullptr;
};

/// One line through the template language: true when it is consumed; in the
/// normal state its macros are expanded in place, in the ignore state a
/// leading "$" is dropped.
bool TemplateStep(TemplateProcessor& tp, std::string& line, const LineFacts& facts);

}  // namespace velnor
