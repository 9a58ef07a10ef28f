#pragma once

// Shared by the engine's tests: a run context with the usual first-run
// settings, both outputs open, and helpers to feed lines and read results.

#include <optional>
#include <string>
#include <vector>

#include "config/defaults.h"
#include "core/line_hooks.h"
#include "core/run_context.h"
#include "engine/engine.h"
#include "platform/fakes/fake_platform.h"

namespace velnor::testing {

/// Header parsing as the template processor does it, reduced to the fields the
/// engine looks at: a line starting "~OF" or "~ORG" names the author.
class FakeHeaderHooks final : public LineHooks {
 public:
  bool TemplateStep(std::string& line) override { return line.starts_with("##"); }
  bool ParseHeaderLine(const std::string& line, std::optional<std::string>& author) override {
    ++parsed;
    if (line.starts_with("~ORG") || line.starts_with("~OF ")) {
      author = line.substr(4);
      return true;
    }
    return false;
  }
  int parsed = 0;
};

/// Splits CR LF lines; fails loudly (a "<no CR LF>" marker) on a bare ending.
inline std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

struct EngineRun {
  EngineRun() {
    ApplyFirstRunDefaults(ctx.settings, kTerMail3);
    LoadDefaultRejects(ctx.rejects);
    ctx.files.OpenWrite(kWorkFile, kWorkFileName);
    ctx.files.OpenWrite(kCompleteFile, ctx.settings.NoRejectFile);
  }

  /// Enters the quoted block with the given initials, as the header lines do.
  EngineRun& Quoting(const std::string& initials) {
    ctx.engine.QuoteInitials = initials;
    ctx.engine.InQuote = true;
    return *this;
  }

  void Line(std::string text) { ProcessLine(ctx, text, ctx.engine.LineBuffer); }
  void Lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) Line(l);
  }
  /// The driver's final flush.
  void End() { FlushFinalBuffer(ctx); }
  std::vector<std::string> Main() const { return SplitLines(fp.fs.Get(kWorkFileName)); }
  std::vector<std::string> Complete() const {
    return SplitLines(fp.fs.Get(ctx.settings.NoRejectFile));
  }

  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
};

}  // namespace velnor::testing
