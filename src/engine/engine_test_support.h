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
  bool TemplateStep(std::string& line, const LineFacts&) override { return line.starts_with("##"); }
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

/// Writes the engine's lines to "temp2" and the complete output by number,
/// as the driver's sink does.
class FileSink final : public LineSink {
 public:
  explicit FileSink(RunContext& ctx) : ctx_(ctx) {}
  void Emit(std::string_view line, bool rejected) override {
    if (!rejected) ctx_.files.WriteLine(kWorkFile, line);
    ctx_.files.WriteLine(kCompleteFile, line);
  }

 private:
  RunContext& ctx_;
};

/// What the engine reported.
struct RecordedEvents final : EngineEvents {
  void AuthorFound(const std::string& author, const std::string& initials) override {
    authors.push_back(author + "/" + initials);
  }
  void InitialsMissing() override { ++initials_missing; }
  void RecipientFound(const std::string& name) override { recipient = name; }
  void LineWritten() override { ++lines_written; }
  std::vector<std::string> authors;
  int initials_missing = 0;
  std::optional<std::string> recipient;
  int lines_written = 0;
};

struct EngineRun {
  EngineRun() {
    ApplyFirstRunDefaults(ctx.settings, kTerMail3);
    LoadDefaultRejects(ctx.rejects);
    ctx.files.OpenWrite(kWorkFile, kWorkFileName);
    ctx.files.OpenWrite(kCompleteFile, ctx.settings.NoRejectFile);
  }

  /// The engine, built at its first use from the settings, options and hooks
  /// set until then.
  Engine& engine() {
    if (!engine_) {
      engine_.emplace(EngineSettingsOf(ctx.settings, ctx.rejects, charset), ctx.options, post_edit,
                      sink, events, hooks);
      if (quoting_) {
        engine_->State().QuoteInitials = *quoting_;
        engine_->State().InQuote = true;
      }
    }
    return *engine_;
  }
  EngineState& State() { return engine().State(); }
  LineWriter& Writer() { return engine().Writer(); }

  /// Enters the quoted block with the given initials, as the header lines do
  /// (at the engine's first use, when it is not built yet).
  EngineRun& Quoting(const std::string& initials) {
    quoting_ = initials;
    if (engine_) {
      engine_->State().QuoteInitials = initials;
      engine_->State().InQuote = true;
    }
    return *this;
  }

  void Line(std::string text) { engine().Take(text); }
  void Lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) Line(l);
  }
  /// The driver's final flush.
  void End() { engine().Finish(); }
  std::vector<std::string> Main() const { return SplitLines(fp.fs.Get(kWorkFileName)); }
  std::vector<std::string> Complete() const {
    return SplitLines(fp.fs.Get(ctx.settings.NoRejectFile));
  }

  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
  /// The pass after the edit, and the template language; set before the
  /// engine's first use.
  bool post_edit = false;
  LineHooks* hooks = nullptr;
  text::Charset charset = text::Charset::kCp437;
  FileSink sink{ctx};
  RecordedEvents events;

 private:
  std::optional<Engine> engine_;
  std::optional<std::string> quoting_;
};

}  // namespace velnor::testing
