// Whole replies through the engine, compared byte for byte with outputs worked
// out by hand. Each folder of tests/fixtures/engine holds "input.txt", the
// expected "temp2" and "complete", and optionally "options.txt" ("Key value"
// lines changing the first-run settings and the dialog options).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/engine_test_support.h"
#include "platform/fakes/host_files.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

fs::path FixtureRoot() {
  return platform::SourceDir() / "tests/fixtures/engine";
}

void ApplyOptions(RunContext& ctx, const std::string& text) {
  std::istringstream lines(text);
  std::string key;
  int value = 0;
  while (lines >> key >> value) {
    if (key == "Margin")
      ctx.settings.Margin = value;
    else if (key == "TemplateMargin")
      ctx.settings.TemplateMargin = value;
    else if (key == "ChompLong")
      ctx.settings.ChompLong = value != 0;
    else if (key == "ForceLeft")
      ctx.settings.ForceLeft = value != 0;
    else if (key == "ReWrap")
      ctx.options.ReWrap = value != 0;
    else if (key == "FceEmptBuf")
      ctx.options.FceEmptBuf = value != 0;
    else
      ADD_FAILURE() << "unknown option " << key;
  }
}

class GoldenReply : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReply, MatchesTheHandWorkedOutputs) {
  fs::path dir = FixtureRoot() / GetParam();
  testing::EngineRun run;
  testing::FakeHeaderHooks hooks;
  run.hooks = &hooks;
  if (fs::exists(dir / "options.txt"))
    ApplyOptions(run.ctx, platform::ReadHostFile(dir / "options.txt"));

  // As the driver reads the reply: line by line from file 1.
  run.fp.fs.Put("TM.MSG", platform::ReadHostFile(dir / "input.txt"));
  ASSERT_TRUE(run.ctx.files.OpenRead(1, "TM.MSG"));
  std::string line;
  while (run.ctx.files.ReadLine(1, line)) run.engine().Take(line);
  run.End();

  EXPECT_EQ(run.fp.fs.Get("temp2"), platform::ReadHostFile(dir / "temp2"));
  EXPECT_EQ(run.fp.fs.Get("TM.NRJ"), platform::ReadHostFile(dir / "complete"));
}

INSTANTIATE_TEST_SUITE_P(Engine, GoldenReply,
                         ::testing::Values("quoted_reply", "uuencode_reply", "rewrap_reply"));

}  // namespace
}  // namespace velnor
