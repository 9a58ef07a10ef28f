// Whole processing runs with an attachment: the real files, the real command
// interpreter and the companions t-code and pkzip built beside this test; the
// keys of the options dialog and attachment mode come from a script.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "driver/program.h"
#include "e2e_support.h"
#include "platform/fakes/host_files.h"
#include "platform/fakes/host_platform.h"
#include "platform/fakes/scratch_dir.h"
#include "platform/keyboard.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using platform::ReadHostFile;
using platform::ScratchDir;
using platform::WriteHostFile;

int Shell(const std::string& command) {
  return std::system(command.c_str());
}

struct AttachingRun : platform::HostPlatform {
  AttachingRun() {
    WriteHostFile("VELNOR.CFG", ReadHostFile(platform::SourceDir() / "examples/VELNOR.CFG"));
    // Ctrl and right Shift are held as the run starts, and only then.
    shift.script = {platform::kCtrl | platform::kRightShift};
  }
  /// The dialog's Attach option, then the keys of attachment mode.
  int Run(const std::string& reply, const std::vector<int>& attachment_keys) {
    WriteHostFile("TM.MSG", reply);
    kit.keys = {platform::kDown, platform::kDown, platform::kDown, platform::kDown, ' ',
                platform::kEnter};
    kit.keys.insert(kit.keys.end(), attachment_keys.begin(), attachment_keys.end());
    RunContext ctx(services);
    ctx.start_dir = dir.path();
    return RunProgram(ctx).code;
  }
  static void Type(std::vector<int>& keys, const std::string& text) {
    for (char c : text) keys.push_back(static_cast<unsigned char>(c));
    keys.push_back(platform::kEnter);
  }

  ScratchDir dir;
  platform::ScopedEnv path{"PATH", BuildDir() + ":" + std::getenv("PATH")};
};

TEST(AttachmentEndToEnd, AZippedAndUuencodedAttachmentDecodesToTheFiles) {
  AttachingRun run;
  std::string binary;
  for (int i = 0; i < 40000; ++i) binary.push_back(static_cast<char>((i * 7919) % 256));
  WriteHostFile("A.TXT", "first line\r\nsecond line\r\n");
  WriteHostFile("B.BIN", binary);
  // A shell would take these characters for its own; here they are a name.
  const std::string odd = "ODD$(X)&`.TXT";
  WriteHostFile(odd, "an odd name\n");
  WriteHostFile("$(touch PWNED)", "x");

  std::vector<int> keys = {platform::kDown, platform::kDown, platform::kDown, platform::kEnter};
  AttachingRun::Type(keys, "report");
  AttachingRun::Type(keys, "a.txt b.bin " + odd + " -ex");
  ASSERT_EQ(run.Run("Hello,\r\nhere is the report.\r\n", keys), kExitOk);

  const std::string reply = ReadHostFile("TM.MSG");
  std::vector<std::string> lines = CrLfLines(reply);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Hello,");
  EXPECT_EQ(lines[1], "here is the report.");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "* UUCODE of REPORT Zipped/attached by Velnor2 v1.11 \xE0");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "begin 644 REPORT.ZIP");
  EXPECT_EQ(lines.back(), "end");
  EXPECT_EQ(ReadHostFile("TM.NRJ"), reply);
  // What attachment mode made is gone again.
  for (const char* name : {"REPORT.ZIP", "REPORT.UUE", "VLN2ATT.UUE", "PWNED"})
    EXPECT_FALSE(fs::exists(name)) << name;

  std::string block;
  for (std::size_t i = 5; i < lines.size(); ++i) block += lines[i] + "\n";
  WriteHostFile("block.uue", block);
  fs::create_directory("out");
  ASSERT_EQ(Shell("uudecode -o out/got.zip block.uue"), 0);
  ASSERT_EQ(Shell("unzip -tq out/got.zip >/dev/null"), 0);
  ASSERT_EQ(Shell("cd out && unzip -q got.zip"), 0);
  EXPECT_EQ(ReadHostFile("out/A.TXT"), "first line\r\nsecond line\r\n");
  EXPECT_TRUE(ReadHostFile("out/B.BIN") == binary);
  EXPECT_EQ(ReadHostFile("out/" + odd), "an odd name\n");
}

TEST(AttachmentEndToEnd, AFileOnAnotherFileSystemIsUuencoded) {
  AttachingRun run;
  // Its code file is made beside it, where no rename reaches the run's folder.
  std::string away = "/dev/shm/velnor-away-XXXXXX";
  struct stat here {
  }, there{};
  if (!mkdtemp(away.data())) GTEST_SKIP() << "no /dev/shm to write in";
  if (stat(".", &here) != 0 || stat(away.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
    fs::remove_all(away);
    GTEST_SKIP() << "/dev/shm is on the file system of the run";
  }
  WriteHostFile(away + "/DATA.BIN", "from elsewhere\n");
  std::string typed = away + "/DATA.BIN";
  std::replace(typed.begin(), typed.end(), '/', '\\');
  std::vector<int> keys = {platform::kDown, platform::kDown, platform::kEnter};
  AttachingRun::Type(keys, typed);
  const int code = run.Run("My reply.\r\n", keys);
  const bool code_file_left = fs::exists(away + "/DATA.UUE");
  fs::remove_all(away);
  ASSERT_EQ(code, kExitOk);
  std::vector<std::string> lines = CrLfLines(ReadHostFile("TM.MSG"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[4], "begin 644 DATA.BIN");
  EXPECT_FALSE(code_file_left);
  EXPECT_FALSE(fs::exists("VLN2ATT.UUE"));
}

TEST(AttachmentEndToEnd, AMessageAttachmentIsReformattedLikeTheReply) {
  AttachingRun run;
  WriteHostFile("OLD.MSG",
                "Dear all,\r\n"
                "this old message has one line that is far too long for the margin of seventy-two "
                "characters.\r\n"
                "\r\n"
                "AB> A quoted line of its own\r\n"
                "AB>>>> and one quoted too deeply.\r\n");
  std::vector<int> keys = {platform::kDown, platform::kEnter};
  AttachingRun::Type(keys, "old.msg");
  ASSERT_EQ(run.Run("My reply.\r\n", keys), kExitOk);
  EXPECT_EQ(CrLfLines(ReadHostFile("TM.MSG")),
            (std::vector<std::string>{
                "My reply.", "", "* Attachement of OLD.MSG by Velnor2 v1.11 \xE0", "", "Dear all,",
                "this old message has one line that is far too long for the margin of",
                "seventy-two characters.", "", "AB> A quoted line of its own",
                // ForceBlank: a blank line before the deeper quote.
                "", "AB>>>> and one quoted too deeply."}));
  EXPECT_TRUE(fs::exists("OLD.MSG"));
}

TEST(AttachmentEndToEnd, AnAttachedMessageChangesNothingTheRunAfterTheEditTakes) {
  // The run after the edit appends the postscript unseen: a message from
  // elsewhere must not choose a file of the user's to send with the reply,
  // nor the names it is written with.
  AttachingRun run;
  WriteHostFile("OLD.MSG", "~FR Mallory ~PS SECRET.TXT\r\nHello.\r\n");
  WriteHostFile("SECRET.TXT", "private\r\n");
  std::vector<int> keys = {platform::kDown, platform::kEnter};
  AttachingRun::Type(keys, "old.msg");
  ASSERT_EQ(run.Run("~FR Ann Other ~PS SIGN.PS\r\nMy reply.\r\n", keys), kExitOk);
  std::vector<std::string> context = CrLfLines(ReadHostFile("VSIG.STT"));
  ASSERT_GE(context.size(), 12u);
  EXPECT_EQ(context[4], "Ann Other");
  EXPECT_EQ(context[11], "SIGN.PS");
}

}  // namespace
}  // namespace velnor
