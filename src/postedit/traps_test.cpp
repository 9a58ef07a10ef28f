/*
 * Drives the fatal traps through a fake platform and checks what the user is shown and what the
 * run leaves behind. A test either prepares the fake file system and calls OpenReplyFile, or
 * records a failure in ctx.files and hands the context to UntrappedFailure. It then reads the
 * boxes and calls that fp.kit recorded. The fixture gives each colour its own number, so a box
 * drawn in the wrong one is noticed.
 */
#include "postedit/traps.h"

#include <gtest/gtest.h>

#include "platform/fakes/fake_platform.h"

namespace velnor {
namespace {

class Traps : public ::testing::Test {
 protected:
  Traps() {
    ctx.settings.TerMailFile = "TM.MSG";
    ctx.colours.MenuColour = 11;
    ctx.colours.WindowColour = 9;
    ctx.colours.WarningColour = 12;
  }
  // Must stay declared before `ctx`, which is built from its platform: members are initialised in
  // order of declaration.
  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
};

TEST_F(Traps, InputMissingNamesTheReplyAndEnds) {
  auto end = OpenReplyFile(ctx);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->code, kExitFailure);
  EXPECT_EQ(fp.kit.reported, std::vector<std::string>{"Unable to locate file TM.MSG"});
  ASSERT_FALSE(fp.kit.opened.empty());
  EXPECT_EQ(fp.kit.opened[0].colour, 11);
  EXPECT_EQ(fp.kit.opened[0].top, 9);  // one line centred on row 10
  // Box closed, then the screen wiped.
  std::vector<std::string> tail(fp.kit.calls.end() - 4, fp.kit.calls.end());
  // Only the last four calls are compared, so the drawing before them may change; the box must be
  // closed before the screen is wiped.
  EXPECT_EQ(tail, (std::vector<std::string>{"close", "wipe", "clear", "shutdown"}));
  EXPECT_TRUE(fp.kit.open.empty());
}

TEST_F(Traps, ReplyThatIsThereButCannotBeReadSaysWhy) {
  struct Case {
    const char* name;
    void (*prepare)(platform::MemoryFileSystem&);
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a folder",
       [](platform::MemoryFileSystem& fs) { fs.MakeDir("TM.MSG"); },
       {"Unable to locate file TM.MSG", "Is a directory"}},
      {"unreadable",
       [](platform::MemoryFileSystem& fs) {
         fs.Put("TM.MSG", "x");
         fs.Break("TM.MSG", "Permission denied");
       },
       {"Unable to locate file TM.MSG", "Permission denied"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A platform and context of its own for each case, so that neither files nor reported lines
    // carry over from the one before.
    platform::FakePlatform p;
    RunContext run(p.platform);
    run.settings.TerMailFile = "TM.MSG";
    c.prepare(p.fs);
    auto end = OpenReplyFile(run);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, kExitFailure);
    EXPECT_EQ(p.kit.reported, c.lines);
  }
}

TEST_F(Traps, ReplyFoundOpensFileOne) {
  // Stored in lower case while the setting says "TM.MSG", so this passes only if the lookup
  // ignores case.
  fp.fs.Put("tm.msg", "line\r\n");
  EXPECT_FALSE(OpenReplyFile(ctx));
  EXPECT_TRUE(ctx.files.IsOpen(1));
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(Traps, UntrappedFailureNamesFileAndReasonAndClosesFiles) {
  ASSERT_TRUE(ctx.files.OpenWrite(2, "temp2"));
  ctx.files.Fail("temp2", "No space left on device");
  RunEnd end = UntrappedFailure(ctx);
  EXPECT_EQ(end.code, kExitFailure);
  EXPECT_FALSE(ctx.files.IsOpen(2));
  EXPECT_EQ(fp.kit.reported,
            (std::vector<std::string>{"Error with the file temp2", "No space left on device"}));
  EXPECT_EQ(fp.kit.opened[0].colour, 12);
}

TEST_F(Traps, UntrappedFailureOfANamelessFileSaysSo) {
  // With no name to show, the first line of the box is worded differently instead of ending in a
  // blank.
  ctx.files.Fail("", "No such file or directory");
  EXPECT_EQ(UntrappedFailure(ctx).code, kExitFailure);
  EXPECT_EQ(fp.kit.reported, (std::vector<std::string>{"Error: a setting names no file",
                                                       "No such file or directory"}));
}

}  // namespace
}  // namespace velnor
