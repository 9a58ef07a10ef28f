#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_context.h"
#include "engine/engine.h"
#include "engine/engine_test_support.h"
#include "platform/fakes/fake_platform.h"
#include "templates/language.h"
#include "templates/template_processor.h"

namespace velnor {

/// A run context with the usual settings, the template processor installed
/// and the two outputs open, for tests of the template language.
class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() {
    auto& s = ctx.settings;
    s.Margin = 72;
    s.TemplateMargin = 72;
    s.LookLevel = 5;
    s.Phazer = 4;
    s.SearchDir = "VELNOR2\\";
    s.TagId = "VN2";
    s.DefaultTagFile = "TAGLINES";
    s.PreScan = true;
    s.ForceBlank = true;
    ctx.hooks = &processor;
    fp.fs.MakeDir("VELNOR2");
    ctx.files.OpenWrite(2, "temp2");
    ctx.files.OpenWrite(3, "TM.NRJ");
    SetBuiltInNames(ctx.templ);
  }

  /// Runs the lines through the engine as the driver does with file 1.
  void Feed(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    fp.fs.Put("TM.MSG", text);
    ASSERT_TRUE(ctx.files.OpenRead(1, "TM.MSG"));
    std::string line;
    while (ctx.files.ReadLine(1, line)) ProcessLine(ctx, line, ctx.engine.LineBuffer);
    FlushBuffer(ctx, ctx.engine.LineBuffer, ctx.settings.TemplateMargin, "", false, 0);
  }

  /// The main output so far, as lines.
  std::vector<std::string> Output() const { return SplitLines(fp.fs.Get("temp2")); }

  static std::vector<std::string> SplitLines(const std::string& bytes) {
    return velnor::testing::SplitLines(bytes);
  }

  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
  TemplateProcessor processor{ctx};
};

}  // namespace velnor
