#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/defaults.h"
#include "core/run_context.h"
#include "engine/engine.h"
#include "engine/engine_test_support.h"
#include "platform/fakes/fake_platform.h"
#include "templates/language.h"
#include "templates/template_processor.h"

namespace velnor {

/// A run context with the first-run settings, the template processor installed
/// and the two outputs open, for tests of the template language.
class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() {
    ApplyFirstRunDefaults(ctx.settings, kTerMail3);
    LoadDefaultRejects(ctx.rejects);
    fp.fs.MakeDir("VELNOR2");
    ctx.files.OpenWrite(kWorkFile, kWorkFileName);
    ctx.files.OpenWrite(kCompleteFile, ctx.settings.NoRejectFile);
    SetBuiltInNames(processor.state);
  }

  /// Runs the lines through the engine as the driver does with file 1.
  void Feed(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    fp.fs.Put(ctx.settings.TerMailFile, text);
    ASSERT_TRUE(ctx.files.OpenRead(kReplyFile, ctx.settings.TerMailFile));
    std::string line;
    while (ctx.files.ReadLine(kReplyFile, line)) engine().Take(line);
    engine().WriteNote("", "", 0);
  }

  /// The engine, built at its first use from the settings and options set
  /// until then, and lent to the template language.
  Engine& engine() {
    if (!engine_) {
      engine_.emplace(EngineSettingsOf(ctx.settings, ctx.rejects, ctx.charset), ctx.options,
                      post_edit, sink, events, &processor);
      processor.taker = &*engine_;
    }
    return *engine_;
  }
  EngineState& State() { return engine().State(); }
  /// A fresh engine at the next use.
  void ResetEngine() {
    engine_.reset();
    processor.taker = nullptr;
  }
  /// What the engine would tell the template language of a line now.
  LineFacts Facts() {
    return LineFacts{State().UuencodedData, InReceivedMessage(State()), post_edit};
  }

  /// The main output so far, as lines.
  std::vector<std::string> Output() const { return SplitLines(fp.fs.Get(kWorkFileName)); }

  static std::vector<std::string> SplitLines(const std::string& bytes) {
    return velnor::testing::SplitLines(bytes);
  }

  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
  TemplateProcessor processor{ctx};
  /// The pass after the edit; set before the engine's first use.
  bool post_edit = false;
  testing::FileSink sink{ctx};
  testing::RecordedEvents events;

 private:
  std::optional<Engine> engine_;
};

}  // namespace velnor
