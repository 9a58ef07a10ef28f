/*
 * Runs the shared progress, delete and exit helpers against an in-memory platform. Each test
 * starts with a fresh fake and a run context built on it. The progress tests move the read
 * position with `ReadLine`, then compare the percentages the fake window kit recorded.
 */
#include "core/common_operations.h"

#include <gtest/gtest.h>

#include "platform/fakes/fake_platform.h"

namespace velnor {
namespace {

class CommonOperations : public ::testing::Test {
 protected:
  platform::FakePlatform fp;
  // Keeps a reference to `fp.platform`, so `fp` must be declared first: it is then built before
  // `ctx` and destroyed after it.
  RunContext ctx{fp.platform};
};

TEST_F(CommonOperations, ProgressCountsWholeRecordsOfTheReply) {
  // 1000 bytes: lines of 99 bytes plus CR LF.
  std::string reply;
  for (int i = 0; i < 10; ++i) reply += std::string(98, 'x') + "\r\n";
  fp.fs.Put("TM.MSG", reply);
  // `ShowProgress` asks about `kReplyFile`, which is 1, so the reply must be open under that
  // number.
  ASSERT_TRUE(ctx.files.OpenRead(1, "TM.MSG"));
  std::string line;
  std::vector<int> expected;
  ShowProgress(ctx);
  expected.push_back(0);
  for (int read = 1; read <= 10; ++read) {
    ctx.files.ReadLine(1, line);
    ShowProgress(ctx);
    int records = read * 100 / 128 * 128;
    expected.push_back(records * 100 / 1000);
  }
  EXPECT_EQ(fp.kit.progress, expected);
  EXPECT_EQ(fp.kit.progress[2], 12);  // 200 bytes read: one record of 128, 12.8 percent
  // All 1000 bytes are read, but they hold only 7 whole records: 896 bytes, 89 percent.
  EXPECT_EQ(fp.kit.progress.back(), 89);

  // An empty reply has nothing left to do: full bar, no division by zero.
  fp.fs.Put("EMPTY", "");
  ASSERT_TRUE(ctx.files.OpenRead(1, "EMPTY"));
  ShowProgress(ctx);
  EXPECT_EQ(fp.kit.progress.back(), 100);
}

TEST_F(CommonOperations, ProgressIsTheExactShareRoundedDown) {
  // Shares that floating point lands just below: 29 % is not 28 %.
  const struct {
    std::int64_t read, length;
    int percent;
  } cases[] = {{3712, 12800, 29}, {7296, 12800, 57}, {128, 128, 100}, {127, 200, 0}};
  for (const auto& c : cases) {
    // The two bytes taken off make room for CR LF, so one `ReadLine` stops exactly at `c.read`.
    std::string reply = std::string(static_cast<size_t>(c.read) - 2, 'x') + "\r\n";
    reply += std::string(static_cast<size_t>(c.length - c.read), 'y');
    fp.fs.Put("TM.MSG", reply);
    ASSERT_TRUE(ctx.files.OpenRead(1, "TM.MSG"));
    std::string line;
    ctx.files.ReadLine(1, line);
    ShowProgress(ctx);
    EXPECT_EQ(fp.kit.progress.back(), c.percent) << c.read << " of " << c.length;
  }
}

TEST_F(CommonOperations, TryDeleteToleratesAMissingFile) {
  fp.fs.Put("RE_EDIT", "");
  TryDelete(ctx, "re_edit");
  EXPECT_FALSE(fp.fs.Exists("RE_EDIT"));
  TryDelete(ctx, "RE_EDIT");
  EXPECT_FALSE(ctx.files.failure());
}

TEST_F(CommonOperations, ExitProgramWipesClearsAndRestoresTheTerminal) {
  EXPECT_EQ(ExitProgram(ctx).code, kExitOk);
  EXPECT_EQ(ExitProgram(ctx, kExitRestored).code, kExitRestored);
  // No window is open, so the first exit makes just these three calls; the second exit's come
  // after them.
  std::vector<std::string> first(fp.kit.calls.begin(), fp.kit.calls.begin() + 3);
  EXPECT_EQ(first, (std::vector<std::string>{"wipe", "clear", "shutdown"}));
}

}  // namespace
}  // namespace velnor
