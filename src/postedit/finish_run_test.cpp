#include "postedit/finish_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "postedit/finish_test_support.h"

namespace velnor {
namespace {

using ::testing::HasSubstr;

struct FinishRunTest : ::testing::Test, testing::FinishingRun {
  bool Reported(const std::string& text) const {
    for (const auto& line : fp.kit.reported)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(FinishRunTest, KeepsOldReplyAsBackupReplacingAnOlderOne) {
  fp.fs.Put("TM.BAK", "older backup\r\n");
  fp.fs.log.clear();
  RunEnd end = FinishRun(ctx);
  EXPECT_EQ(end.code, kExitOk);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n");
  EXPECT_EQ(fp.fs.Get("TM.BAK"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), "new reply\r\n");
  EXPECT_FALSE(fp.fs.Exists("temp2"));
  // Nothing is deleted: each rename replaces its target in one step.
  std::vector<std::string> expected = {"rename /mail/TM.MSG /mail/TM.BAK",
                                       "rename /mail/temp2 /mail/TM.MSG",
                                       "run ATTRIB TM.MSG -A >NUL"};
  EXPECT_EQ(fp.fs.log, expected);
  EXPECT_EQ(fp.fs.FileAttributes("TM.MSG") & 32, 0);
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(FinishRunTest, NoBackupRenamesOverTheReply) {
  ctx.settings.NoBackup = true;
  EXPECT_EQ(FinishRun(ctx).code, kExitOk);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n");
  EXPECT_FALSE(fp.fs.Exists("TM.BAK"));
  std::vector<std::string> expected = {"rename /mail/temp2 /mail/TM.MSG",
                                       "run ATTRIB TM.MSG -A >NUL"};
  EXPECT_EQ(fp.fs.log, expected);
}

TEST_F(FinishRunTest, StepsRunInOrderAndEndTheRun) {
  ctx.flags.OrgWindowOpen = true;
  fp.kit.calls.clear();
  EXPECT_EQ(FinishRun(ctx).code, kExitOk);
  EXPECT_FALSE(ctx.files.IsOpen(1) || ctx.files.IsOpen(2) || ctx.files.IsOpen(3));
  EXPECT_FALSE(fp.kit.status_open);
  ASSERT_FALSE(fp.kit.progress.empty());
  EXPECT_EQ(fp.kit.progress.back(), 0);  // file 1 not read at all
  // Status box closed, one window, the "Original from:" window, then the wipe.
  auto& calls = fp.kit.calls;
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at("status 3"), at("close"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 2);
  EXPECT_LT(at("close"), at("wipe"));
  EXPECT_EQ(calls.back(), "shutdown");
}

TEST_F(FinishRunTest, NewReplyKeepsThePermissionsOfTheOld) {
  fp.fs.SetMode("TM.MSG", 0600, nullptr);
  EXPECT_EQ(FinishRun(ctx).code, kExitOk);
  EXPECT_EQ(fp.fs.Stat("TM.MSG").mode, 0600u);
}

// Every way the replacement can fail leaves the old reply where it was.
struct ReplaceFailureCase {
  const char* name;
  bool no_backup;
  const char* broken;   ///< file made to fail, or null
  const char* failed;   ///< file recorded as failed by an earlier write, or null
  const char* message;  ///< what the box must name
};
void PrintTo(const ReplaceFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FinishRunFailureTest : public FinishRunTest,
                             public ::testing::WithParamInterface<ReplaceFailureCase> {};

TEST_P(FinishRunFailureTest, LeavesTheReplyAsItWas) {
  const auto& c = GetParam();
  ctx.settings.NoBackup = c.no_backup;
  fp.fs.Put("TM.BAK", "older backup\r\n");
  if (c.broken) fp.fs.Break(c.broken, "Permission denied");
  if (c.failed) ctx.files.Fail(c.failed, "No space left on device");
  RunEnd end = FinishRun(ctx);
  EXPECT_EQ(end.code, kExitFailure);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "old reply\r\n");
  EXPECT_TRUE(Reported(c.message)) << ::testing::PrintToString(fp.kit.reported);
  EXPECT_TRUE(Reported("TM.MSG is left as it was."));
  EXPECT_TRUE(fp.shell.commands.empty()) << "no ATTRIB on the old reply";
  EXPECT_EQ(fp.kit.calls.back(), "shutdown");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishRunFailureTest,
    ::testing::Values(
        ReplaceFailureCase{"BackupCannotBeReplaced", false, "TM.BAK", nullptr, "TM.BAK"},
        ReplaceFailureCase{"WorkFileCannotBeRenamed", false, "temp2", nullptr, "temp2"},
        ReplaceFailureCase{"WorkFileCannotBeRenamedNoBackup", true, "temp2", nullptr, "temp2"},
        ReplaceFailureCase{"OutputWriteFailed", false, nullptr, "temp2", "No space left"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FinishRunBackupNameTest, BackupNamingAFileOfTheRunIsRefused) {
  for (const char* backup : {"tm.msg", "TEMP2", "tm.nrj", "vsig.stt"}) {
    SCOPED_TRACE(backup);
    testing::FinishingRun run;
    run.ctx.settings.OldFile = backup;
    EXPECT_EQ(FinishRun(run.ctx).code, kExitFailure);
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "old reply\r\n");
    EXPECT_EQ(run.fp.fs.Get("temp2"), "new reply\r\n");
    std::string all;
    for (const auto& l : run.fp.kit.reported) all += l + "|";
    EXPECT_THAT(all, HasSubstr(std::string("Unable to keep TM.MSG as ") + backup));
    EXPECT_THAT(all, HasSubstr("TM.MSG is left as it was."));
  }
}

TEST_F(FinishRunTest, UndoneRenameKeepsReplyButNotTheOlderBackup) {
  // The old backup is already replaced when "temp2" refuses to move; the
  // reply itself comes back.
  fp.fs.Put("TM.BAK", "older backup\r\n");
  fp.fs.Break("temp2");
  EXPECT_EQ(FinishRun(ctx).code, kExitFailure);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("temp2"), "new reply\r\n");
}

TEST_F(FinishRunTest, FailedAttribIsReportedAndTheReplyStaysReplaced) {
  fp.shell.on_run = [](const std::string&, const auto*, std::string* err) {
    *err = "Operation not supported";
    return 1;
  };
  EXPECT_EQ(FinishRun(ctx).code, kExitFailure);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n");
  EXPECT_EQ(fp.fs.Get("TM.BAK"), "old reply\r\n");
  EXPECT_TRUE(Reported("archive attribute of TM.MSG"));
  EXPECT_TRUE(Reported("Operation not supported"));
}

TEST_F(FinishRunTest, FailedRunContextIsReportedAndTheReplyStaysReplaced) {
  fp.fs.Break("VSIG.STT", "Read-only file system");
  EXPECT_EQ(FinishRun(ctx).code, kExitFailure);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n");
  EXPECT_TRUE(Reported("Unable to write VSIG.STT"));
  EXPECT_TRUE(Reported("Read-only file system"));
}

TEST_F(FinishRunTest, StoresTheRunContext) {
  ctx.templ.MacroValues[3] = "Lunch";
  EXPECT_EQ(FinishRun(ctx).code, kExitOk);
  std::string state = fp.fs.Get("VSIG.STT");
  EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 12);
  EXPECT_THAT(state, HasSubstr("\r\nLunch\r\n"));
}

TEST_F(FinishRunTest, ReplacesTheReplyWhereItWasReadWhateverTerMailLocationNames) {
  // The TmNice step left the run in TerMailLocation, where "temp2" (the
  // request file there) was renamed over another reply and the run ended as
  // if its own reply were replaced.
  fp.fs.Put("/termail/TM.MSG", "another reply\r\n");
  fp.fs.Put("/termail/temp2", "a stranger's file\r\n");
  ctx.settings.TerMailLocation = "C:\\TERMAIL";
  ctx.flags.ToName = "Jane Doe";
  EXPECT_EQ(FinishRun(ctx).code, kExitOk);
  EXPECT_EQ(fp.fs.Get("/mail/TM.MSG"), "new reply\r\n");
  EXPECT_EQ(fp.fs.Get("/mail/TM.BAK"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("/termail/TM.MSG"), "another reply\r\n");
  EXPECT_EQ(fp.fs.Get("/termail/temp2"), "a stranger's file\r\n");
  EXPECT_FALSE(fp.fs.Exists("/termail/TM.BAK"));
}

TEST_F(FinishRunTest, TaglineComesBeforeTheReplacementInBothOutputs) {
  ctx.flags.ToName = "Jane Doe";
  tmnice = [this](const std::string&, std::string*) {
    fp.fs.Put("TMAIL.MSG", "~TOJane Doe ~FJane ~LDoe\r\n\r\n.!. Bye Jane\r\n");
    return 0;
  };
  EXPECT_EQ(FinishRun(ctx).code, kExitOk);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n.!. Bye Jane\r\n");
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), "new reply\r\n.!. Bye Jane\r\n");
  EXPECT_EQ(fp.fs.CurrentDir(), "/mail");
}

}  // namespace
}  // namespace velnor
