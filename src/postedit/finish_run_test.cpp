#include "postedit/finish_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host_path.h"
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
  RunEnd end = FinishRun(ctx, engine(), templates, output);
  EXPECT_EQ(end.code, kExitOk);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n");
  EXPECT_EQ(fp.fs.Get("TM.BAK"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), "new reply\r\n");
  EXPECT_FALSE(fp.fs.Exists("temp2"));
  // Whatever can fail comes before the reply is replaced, in one rename; the
  // files written beside their names follow it. The reply's name is never
  // taken away, and the archive attribute cleared on "temp2" moves with it.
  // With the signals that would end the run held back while the files take
  // their names, an interrupted run leaves all of them or none.
  std::vector<std::string> expected = {"run ATTRIB temp2 -A >NUL",
                                       "sync /mail/temp2",
                                       "sync /mail/.velnor2-new-TM.NRJ",
                                       "copy /mail/TM.MSG /mail/.velnor2-new-TM.BAK",
                                       "hold signals",
                                       "rename /mail/.velnor2-new-TM.BAK /mail/TM.BAK",
                                       "rename /mail/temp2 /mail/TM.MSG",
                                       "rename /mail/.velnor2-new-VSIG.STT /mail/VSIG.STT",
                                       "rename /mail/.velnor2-new-TM.NRJ /mail/TM.NRJ",
                                       "release signals",
                                       "sync /mail"};
  EXPECT_EQ(fp.fs.log, expected);
  EXPECT_EQ(fp.fs.FileAttributes("TM.MSG") & 32, 0);
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(FinishRunTest, NoBackupRenamesOverTheReply) {
  ctx.settings.NoBackup = true;
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitOk);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n");
  EXPECT_FALSE(fp.fs.Exists("TM.BAK"));
  std::vector<std::string> expected = {"run ATTRIB temp2 -A >NUL",
                                       "sync /mail/temp2",
                                       "sync /mail/.velnor2-new-TM.NRJ",
                                       "hold signals",
                                       "rename /mail/temp2 /mail/TM.MSG",
                                       "rename /mail/.velnor2-new-VSIG.STT /mail/VSIG.STT",
                                       "rename /mail/.velnor2-new-TM.NRJ /mail/TM.NRJ",
                                       "release signals",
                                       "sync /mail"};
  EXPECT_EQ(fp.fs.log, expected);
}

TEST_F(FinishRunTest, StepsRunInOrderAndEndTheRun) {
  output.AuthorFound("John Q Public", "JQP");
  fp.kit.calls.clear();
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitOk);
  EXPECT_FALSE(ctx.files.IsOpen(1) || ctx.files.IsOpen(2) || ctx.files.IsOpen(3));
  EXPECT_FALSE(fp.kit.status_open);
  ASSERT_FALSE(fp.kit.progress.empty());
  EXPECT_EQ(fp.kit.progress.back(), 0);  // file 1 not read at all
  // Status box closed, then the "Original from:" window, then the wipe.
  auto& calls = fp.kit.calls;
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(at("status close"), 0);
  EXPECT_LT(at("status close"), at("close"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 1);
  EXPECT_LT(at("close"), at("wipe"));
  EXPECT_TRUE(fp.kit.open.empty());
  EXPECT_EQ(calls.back(), "shutdown");
}

TEST(FinishRunNullDeviceTest, CompleteOutputAndBackupOnTheNullDeviceAreNoFiles) {
  testing::FinishingRun run;
  run.ctx.settings.NoRejectFile = "NUL";
  run.ctx.settings.OldFile = "nul";
  ASSERT_TRUE(run.ctx.files.OpenStaged(3, "NUL"));
  EXPECT_EQ(FinishRun(run.ctx, run.engine(), run.templates, run.output).code, kExitOk);
  EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "new reply\r\n");
  EXPECT_TRUE(run.fp.kit.reported.empty()) << run.fp.kit.reported.front();
  EXPECT_FALSE(run.fp.fs.Exists("TM.NRJ"));
  EXPECT_FALSE(run.fp.fs.Exists("TM.BAK"));
}

TEST(FinishRunModeTest, NewReplyKeepsThePermissionsOfTheOld) {
  // The run context holds the subject and names, and the run after the edit
  // trusts it only while no one else may write it.
  const std::uint32_t cases[][2] = {{0600, 0600}, {0664, 0644}, {0666, 0644}};
  for (const auto& [reply, context] : cases) {
    testing::FinishingRun run;
    run.fp.fs.SetMode("TM.MSG", reply, nullptr);
    EXPECT_EQ(FinishRun(run.ctx, run.engine(), run.templates, run.output).code, kExitOk);
    EXPECT_EQ(run.fp.fs.Stat("TM.MSG").mode, reply);
    EXPECT_EQ(run.fp.fs.Stat("TM.NRJ").mode, reply);  // the reply's text in it
    EXPECT_EQ(run.fp.fs.Stat("VSIG.STT").mode, context);
  }
}

// Every failure before the reply is replaced leaves the reply, its backup, the
// complete output and the run context as they were, and nothing beside them.
struct ReplaceFailureCase {
  const char* name;
  bool no_backup;
  const char* broken;    ///< file made to fail, or null
  const char* failed;    ///< file recorded as failed by an earlier write, or null
  const char* old_file;  ///< the OldFile setting, or null for TM.BAK
  bool attrib_fails;
  const char* message;  ///< what the box must name
};
void PrintTo(const ReplaceFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FinishRunFailureTest : public FinishRunTest,
                             public ::testing::WithParamInterface<ReplaceFailureCase> {};

TEST_P(FinishRunFailureTest, LeavesEverythingAsItWas) {
  const auto& c = GetParam();
  ctx.settings.NoBackup = c.no_backup;
  if (c.old_file) ctx.settings.OldFile = c.old_file;
  fp.fs.Put("TM.BAK", "older backup\r\n");
  fp.fs.Put("TM.NRJ", "older complete output\r\n");
  fp.fs.Put("VSIG.STT", "older state\r\n");
  if (c.broken) fp.fs.Break(c.broken, "No space left on device");
  if (c.failed) ctx.files.Fail(c.failed, "No space left on device");
  if (c.attrib_fails)
    fp.shell.on_run = [](const std::string&, const auto*, std::string* err) {
      *err = "Operation not supported";
      return 1;
    };
  RunEnd end = FinishRun(ctx, engine(), templates, output);
  EXPECT_EQ(end.code, kExitFailure);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("TM.BAK"), "older backup\r\n");
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), "older complete output\r\n");
  EXPECT_EQ(fp.fs.Get("VSIG.STT"), "older state\r\n");
  for (const char* work :
       {"temp2", ".velnor2-new-TM.NRJ", ".velnor2-new-VSIG.STT", ".velnor2-new-TM.BAK"})
    EXPECT_FALSE(fp.fs.Exists(work)) << work;
  EXPECT_TRUE(fp.fs.held().empty());
  EXPECT_TRUE(Reported(c.message)) << ::testing::PrintToString(fp.kit.reported);
  EXPECT_TRUE(Reported("TM.MSG is left as it was."));
  for (const auto& command : fp.shell.commands)
    EXPECT_EQ(command.find("TM.MSG"), std::string::npos) << "ATTRIB on the old reply";
  EXPECT_EQ(fp.kit.calls.back(), "shutdown");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishRunFailureTest,
    ::testing::Values(ReplaceFailureCase{"BackupCannotBeReplaced", false, "TM.BAK", nullptr,
                                         nullptr, false, "Unable to keep TM.MSG as TM.BAK"},
                      ReplaceFailureCase{"WorkFileCannotBeRenamedNoBackup", true, "temp2", nullptr,
                                         nullptr, false, "Unable to rename temp2 to TM.MSG"},
                      ReplaceFailureCase{"OutputWriteFailed", false, nullptr, "temp2", nullptr,
                                         false, "No space left"},
                      // An attachment, read while the outputs are written.
                      ReplaceFailureCase{"AttachmentReadFailed", false, nullptr, "NOTES.TXT",
                                         nullptr, false, "Unable to read NOTES.TXT"},
                      ReplaceFailureCase{"ArchiveAttributeNotCleared", false, nullptr, nullptr,
                                         nullptr, true,
                                         "Unable to clear the archive attribute of temp2"},
                      ReplaceFailureCase{"RunContextNotWritten", false, ".velnor2-new-VSIG.STT",
                                         nullptr, nullptr, false, "Unable to write VSIG.STT"},
                      ReplaceFailureCase{"BackupNamesTheCompleteOutput", false, nullptr, nullptr,
                                         ".\\tm.nrj", false,
                                         "is the same file as NoRejectFile TM.NRJ"},
                      ReplaceFailureCase{"BackupHasNoName", false, nullptr, nullptr, "", false,
                                         "OldFile names no file"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FinishRunTest, RenameThatFailsAfterTheBackupLeavesTheReplyAndSaysSo) {
  // The older backup is already replaced by a copy of the reply when "temp2"
  // refuses to move.
  fp.fs.Put("TM.BAK", "older backup\r\n");
  fp.fs.Break("temp2");
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitFailure);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("TM.BAK"), "old reply\r\n");
  EXPECT_TRUE(Reported("TM.MSG is left as it was; TM.BAK holds a copy of it."));
}

// After the reply is replaced only renames within a folder and the folder's
// sync are left; what fails then is said, and the new reply stays.
TEST_F(FinishRunTest, FailureAfterTheReplacementIsReportedAndTheNewReplyStays) {
  struct Case {
    const char* broken;
    const char* message;
  };
  for (const Case& c : {Case{"VSIG.STT", "VSIG.STT could not be replaced"},
                        Case{"TM.NRJ", "kept as .velnor2-new-TM.NRJ"},
                        Case{"/mail", "its folder could not be synced"}}) {
    SCOPED_TRACE(c.broken);
    testing::FinishingRun run;
    run.fp.fs.Break(c.broken, "Input/output error");
    EXPECT_EQ(FinishRun(run.ctx, run.engine(), run.templates, run.output).code, kExitOk);
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "new reply\r\n");
    EXPECT_EQ(run.fp.fs.Get("TM.BAK"), "old reply\r\n");
    std::string all;
    for (const auto& l : run.fp.kit.reported) all += l + "|";
    EXPECT_THAT(all, HasSubstr("The new TM.MSG is in place, but "));
    EXPECT_THAT(all, HasSubstr(c.message));
  }
}

TEST_F(FinishRunTest, StoresTheRunContext) {
  templates.state.MacroValues[3] = "Lunch";
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitOk);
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
  output.RecipientFound("Jane Doe");
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitOk);
  EXPECT_EQ(fp.fs.Get("/mail/TM.MSG"), "new reply\r\n");
  EXPECT_EQ(fp.fs.Get("/mail/TM.BAK"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("/termail/TM.MSG"), "another reply\r\n");
  EXPECT_EQ(fp.fs.Get("/termail/temp2"), "a stranger's file\r\n");
  EXPECT_FALSE(fp.fs.Exists("/termail/TM.BAK"));
}

TEST_F(FinishRunTest, RunThatCannotReturnToItsFolderRemovesItsWorkFilesThere) {
  fp.fs.Put("TM.NRJ", "older complete output\r\n");
  output.RecipientFound("Jane Doe");
  tmnice = [this](const std::string&, std::string*) {
    fp.fs.Break("/mail", "Permission denied");
    return 0;
  };
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitFailure);
  EXPECT_TRUE(Reported("Unable to return to the folder of the reply"));
  EXPECT_EQ(fp.fs.Get("/mail/TM.MSG"), "old reply\r\n");
  EXPECT_EQ(fp.fs.Get("/mail/TM.NRJ"), "older complete output\r\n");
  EXPECT_FALSE(fp.fs.Exists("/mail/temp2"));
  EXPECT_FALSE(fp.fs.Exists("/mail/.velnor2-new-TM.NRJ"));
}

TEST_F(FinishRunTest, TaglineComesBeforeTheReplacementInBothOutputs) {
  output.RecipientFound("Jane Doe");
  tmnice = [this](const std::string&, std::string*) {
    fp.fs.Put("TMAIL.MSG", "~TOJane Doe ~FJane ~LDoe\r\n\r\n.!. Bye Jane\r\n");
    return 0;
  };
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitOk);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n.!. Bye Jane\r\n");
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), "new reply\r\n.!. Bye Jane\r\n");
  EXPECT_EQ(fp.fs.CurrentDir(), "/mail");
}

// Without a TmNice folder (a first run leaves it empty where the default is
// not on this machine) no tagline is asked of TmNice, and nothing stops.
TEST_F(FinishRunTest, WithoutATmNiceFolderNoTaglineIsAsked) {
  ctx.settings.TmNiceLocation.clear();
  output.RecipientFound("Jane Doe");
  EXPECT_EQ(FinishRun(ctx, engine(), templates, output).code, kExitOk);
  for (const std::string& command : fp.shell.commands)
    EXPECT_FALSE(command.starts_with("TMNICE")) << command;
  EXPECT_TRUE(fp.kit.reported.empty());
  EXPECT_EQ(fp.fs.Get("TM.MSG"), "new reply\r\n");
}

}  // namespace
}  // namespace velnor
