// A realistic reply whose template uses every directive and many macros,
// processed with a fixed clock, fixed random values and scripted keys, and
// compared byte for byte with outputs worked out by hand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/run_context.h"
#include "driver/program.h"
#include "platform/fakes/fake_platform.h"
#include "platform/fakes/host_files.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

using platform::ReadHostFile;

fs::path FixtureDir() {
  return platform::SourceDir() / "tests/fixtures/templates/golden";
}

class TemplatesGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path input = FixtureDir() / "input";
    ASSERT_TRUE(fs::is_directory(input)) << input;
    for (const auto& entry : fs::recursive_directory_iterator(input))
      if (entry.is_regular_file())
        fp.fs.Put(fs::relative(entry.path(), input).string(), ReadHostFile(entry.path()));
    // The header's dates win over the clock's.
    fp.clock.date = {1996, 1, 6};
    fp.clock.time = {10, 0, 0};
  }
  std::string Expected(const std::string& name) {
    return ReadHostFile(FixtureDir() / "expected" / name);
  }

  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
};

TEST_F(TemplatesGolden, ProcessingRun) {
  // Draws: the random list (a caret entry, then GREET2.TXT), the switch list
  // (CLOSE1.TXT), ten taglines from the first byte, then ten more of which
  // the second falls into the "Bye" line and so offers the long tagline.
  std::vector<double> r = {0.1, 0.9, 0.2};
  r.insert(r.end(), 10, 0.0);
  r.push_back(0.0);
  r.push_back(30.0 / 198);
  r.insert(r.end(), 8, 0.0);
  fp.random.values = r;
  // Enter in the manual list (its first, caret entry); in the tagline menu
  // Tab for ten others, then Down and Enter for the second.
  fp.kit.keys = {13, 9, -80, 13};

  ctx.command_line = "";
  EXPECT_EQ(RunProgram(ctx).code, kExitOk);

  EXPECT_EQ(fp.fs.Get("TM.MSG"), Expected("TM.MSG"));
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), Expected("TM.NRJ"));
  EXPECT_EQ(fp.fs.Get("VSIG.STT"), Expected("VSIG.STT"));
  EXPECT_EQ(fp.fs.Get("TM.BAK"), ReadHostFile(FixtureDir() / "input/TM.MSG"));
  EXPECT_EQ(fp.random.next, r.size());
  EXPECT_TRUE(fp.kit.keys.empty());
  EXPECT_TRUE(fp.kit.reported.empty()) << fp.kit.reported.front();
}

}  // namespace
}  // namespace velnor
