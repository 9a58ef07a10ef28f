// The finishing steps on real folders: renames, permissions, the archive
// record, the run-context file and the TmNice round trip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "platform/fakes/fake_services.h"
#include "platform/fakes/host_files.h"
#include "platform/fakes/host_platform.h"
#include "platform/fakes/recording_window_kit.h"
#include "platform/platform.h"
#include "platform/posix_command_interpreter.h"
#include "platform/posix_file_system.h"
#include "postedit/finish_run.h"
#include "postedit/pass_output.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  return platform::ReadHostFile(p);
}
void Spit(const fs::path& p, const std::string& bytes) {
  platform::WriteHostFile(p, bytes);
}

/// The finishing steps of a pass whose engine wrote nothing more, with the
/// template values `set` gives and the addressee `recipient` found.
RunEnd FinishWith(RunContext& ctx, const std::function<void(TemplateStateData&)>& set = {},
                  const std::string& recipient = {}) {
  // The pass output, the templates and the engine share one `ctx`, and the engine takes the output
  // and the templates by address, so all of them live here until `FinishRun` has returned.
  PassOutput output(ctx);
  // An empty name means no addressee was found, so the output is not told of one.
  if (!recipient.empty()) output.RecipientFound(recipient);
  TemplateProcessor templates(ctx);
  if (set) set(templates.state);
  Engine engine(EngineSettingsOf(ctx.settings, ctx.rejects), ctx.options, false, output, output,
                &templates);
  return FinishRun(ctx, engine, templates, output);
}

// The platform is a base class, so it is built before the `ctx` member that takes its `services`,
// and its `kit` and `files` can be used by name in the tests.
class RealFinish : public ::testing::Test, public platform::HostPlatform {
 protected:
  RunContext ctx{services};
  fs::path root, mail, old_cwd;
  std::string old_path;

  void SetUp() override {
    // The random number gives each test a folder of its own, so nothing left by another run is
    // found in it.
    std::random_device rd;
    root = fs::temp_directory_path() / ("velnor-finish-" + std::to_string(rd()));
    mail = root / "mail";
    fs::create_directories(mail);
    fs::create_directories(root / "tmnice");
    old_cwd = fs::current_path();
    // The run opens its files by bare names such as "TM.MSG", which resolve in this folder; the
    // checks go by full path.
    fs::current_path(mail);
    // `getenv` gives null when PATH is unset, and a string must not be made from null.
    if (const char* p = std::getenv("PATH")) old_path = p;
    ctx.start_dir = mail.string();
    auto& s = ctx.settings;
    s.TerMailFile = "TM.MSG";
    s.OldFile = "TM.BAK";
    s.NoRejectFile = "TM.NRJ";
    s.TmNiceFile = "TMAIL.MSG";
    s.TmNiceLocation = (root / "tmnice").string();
    s.TerMailLocation = ".";
  }

  void TearDown() override {
    // The process steps out of the folder before it is removed, so the next `SetUp` can still ask
    // for the current one.
    fs::current_path(old_cwd);
    // The environment belongs to the whole process: without this, later tests would still search
    // the removed "bin" folder.
    setenv("PATH", old_path.c_str(), 1);
    std::error_code ec;
    // One test takes write permission from `mail`, and without it the entries inside could not be
    // removed. The error code keeps a failed cleanup from throwing.
    fs::permissions(mail, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }

  /// A processing run over `reply`, read to its end, about to finish.
  void Start(const std::string& reply = "old reply\r\n") {
    Spit(mail / "TM.MSG", reply);
    ASSERT_TRUE(ctx.files.OpenRead(1, "TM.MSG"));
    std::string line;
    while (ctx.files.ReadLine(1, line)) {
    }
    // Slot 1 holds the reply being read, slot 2 the work file that becomes the new reply, and slot
    // 3 the TM.NRJ copy, which gets the same text.
    ASSERT_TRUE(ctx.files.OpenWork(2, "temp2"));
    ASSERT_TRUE(ctx.files.OpenStaged(3, "TM.NRJ"));
    ctx.files.WriteLine(2, "new reply");
    ctx.files.WriteLine(3, "new reply");
    kit.StatusBox(platform::kStatusOpen, "Processing file...", 9, 0);
  }

  /// A stand-in TmNice on PATH that runs `script` with the request file as $1.
  void InstallTmNice(const std::string& script) {
    fs::create_directories(root / "bin");
    Spit(root / "bin" / "tmnice", "#!/bin/sh\n" + script);
    fs::permissions(root / "bin" / "tmnice", fs::perms::owner_all);
    setenv("PATH", ((root / "bin").string() + ":" + old_path).c_str(), 1);
  }

  std::string Reported() const {
    std::string all;
    for (const auto& l : kit.reported) all += l + "\n";
    return all;
  }
};

TEST_F(RealFinish, KeepsTheBackupAndClearsTheArchiveAttribute) {
  Spit(mail / "TM.BAK", "older backup\r\n");
  Start();
  // An owner-only mode is not what a new file usually gets, so finding it on the new reply shows
  // that it was carried over from the old one.
  fs::permissions(mail / "TM.MSG", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FinishWith(ctx).code, kExitOk) << Reported();
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "new reply\r\n");
  EXPECT_EQ(Slurp(mail / "TM.BAK"), "old reply\r\n");
  EXPECT_EQ(Slurp(mail / "TM.NRJ"), "new reply\r\n");
  EXPECT_FALSE(fs::exists(mail / "temp2"));
  EXPECT_EQ(fs::status(mail / "TM.MSG").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(files.FileAttributes("TM.MSG") & 32, 0) << "clear after the run";
  // The unnamed stream is closed at the end of this statement, so the write has reached the file
  // before the attribute is read.
  std::ofstream(mail / "TM.MSG", std::ios::binary | std::ios::app) << "edited\r\n";
  EXPECT_EQ(files.FileAttributes("TM.MSG") & 32, 32) << "set after a write";
}

TEST_F(RealFinish, ArchiveAttributeClearedOnTheWorkFileTellsASavedReplyFromAnUnsavedOne) {
  // Cleared before "temp2" takes the reply's name, in either store.
  for (auto store : {platform::ArchiveStore::kAuto, platform::ArchiveStore::kRecordFile}) {
    for (const char* edit : {"none", "in place", "new file"}) {
      SCOPED_TRACE(std::string(edit) + (store == platform::ArchiveStore::kAuto ? "" : ", record"));
      platform::PosixFileSystem disk(store);
      platform::PosixCommandInterpreter attrib(disk);
      // Only the disk and the interpreter working on it are made anew for each turn; the other
      // services are the fixture's.
      platform::Platform p{disk, attrib, shift, stuffer, clock, random, kit};
      RunContext run(p);
      run.settings = ctx.settings;
      run.start_dir = ctx.start_dir;
      // Each turn starts from a plain old reply, since the turn before may have left an edited
      // one.
      Spit(mail / "TM.MSG", "old reply\r\n");
      ASSERT_TRUE(run.files.OpenRead(1, "TM.MSG"));
      ASSERT_TRUE(run.files.OpenWork(2, "temp2"));
      run.files.WriteLine(2, "new reply");
      ASSERT_EQ(FinishWith(run).code, kExitOk) << Reported();
      if (edit == std::string("in place")) {
        std::ofstream(mail / "TM.MSG", std::ios::binary | std::ios::app) << "edited\r\n";
      } else if (edit == std::string("new file")) {
        // These are the very bytes the run wrote, so only the file itself is new and comparing
        // contents would not notice the save.
        Spit(mail / "TM.MSG.new", "new reply\r\n");
        fs::rename(mail / "TM.MSG.new", mail / "TM.MSG");
      }
      EXPECT_EQ(disk.FileAttributes("TM.MSG") & 32, edit == std::string("none") ? 0 : 32);
    }
  }
}

TEST_F(RealFinish, NoBackupLeavesNoBackup) {
  ctx.settings.NoBackup = true;
  Start();
  EXPECT_EQ(FinishWith(ctx).code, kExitOk) << Reported();
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "new reply\r\n");
  EXPECT_FALSE(fs::exists(mail / "TM.BAK"));
  EXPECT_FALSE(fs::exists(mail / "temp2"));
}

TEST_F(RealFinish, ReplyKeepsItsSpellingOnDisk) {
  // `Start` would write TM.MSG in capitals, so the slots are opened by hand over a reply spelled
  // in small letters.
  Spit(mail / "tm.msg", "old reply\r\n");
  ASSERT_TRUE(ctx.files.OpenRead(1, "TM.MSG"));
  ASSERT_TRUE(ctx.files.OpenWork(2, "temp2"));
  ASSERT_TRUE(ctx.files.OpenStaged(3, "TM.NRJ"));
  ctx.files.WriteLine(2, "new reply");
  EXPECT_EQ(FinishWith(ctx).code, kExitOk) << Reported();
  EXPECT_EQ(Slurp(mail / "tm.msg"), "new reply\r\n");
  // A rename to the spelling in the settings would leave a second file beside the first.
  EXPECT_FALSE(fs::exists(mail / "TM.MSG"));
  EXPECT_EQ(Slurp(mail / "TM.BAK"), "old reply\r\n");
}

TEST_F(RealFinish, RunContextFileHasTwelveLines) {
  Start();
  EXPECT_EQ(FinishWith(ctx, [](TemplateStateData& t) { t.MacroValues[3] = "Lunch"; }).code, kExitOk)
      << Reported();
  std::string state = Slurp(mail / "VSIG.STT");
  std::vector<std::string> lines;
  // Only lines ended by CR LF are counted: "a\r\nb\r\n" gives "a" from 0 to 1 and "b" from 3 to 4,
  // then the search from 6 finds nothing and the loop stops.
  for (size_t at = 0, end; (end = state.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(state.substr(at, end - at));
  // The checks below index up to 11, so a shorter file must end the test here.
  ASSERT_EQ(lines.size(), 12u) << state;
  EXPECT_EQ(lines[2], "Lunch");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "");
}

TEST_F(RealFinish, NoRunTmNiceLeavesTheRequestLine) {
  struct Case {
    const char* name;
    const char* line;
  };
  // The first word goes after ~F and the rest after ~L; a name of one word still gets its ~L, with
  // nothing behind it.
  for (const Case& c : {Case{"Jane Doe", "~TOJane Doe ~FJane ~LDoe\r\n"},
                        Case{"Sysop", "~TOSysop ~FSysop ~L\r\n"}}) {
    SCOPED_TRACE(c.name);
    RunContext run(services);
    run.settings = ctx.settings;
    run.start_dir = ctx.start_dir;
    run.settings.NoRunTmNice = true;
    Spit(mail / "TM.MSG", "old reply\r\n");
    ASSERT_TRUE(run.files.OpenRead(1, "TM.MSG"));
    ASSERT_TRUE(run.files.OpenWork(2, "temp2"));
    run.files.WriteLine(2, "new reply");
    EXPECT_EQ(FinishWith(run, {}, c.name).code, kExitOk) << Reported();
    EXPECT_EQ(Slurp(root / "tmnice" / "TMAIL.MSG"), c.line);
    EXPECT_EQ(Slurp(mail / "TM.MSG"), "new reply\r\n");
    EXPECT_EQ(fs::current_path(), mail);
  }
}

TEST_F(RealFinish, TaglineIsTheFirstDotLineTmNiceLeaves) {
  InstallTmNice(
      "printf 'one\\r\\ntwo\\r\\n.!. Third of five\\r\\n.!. fourth\\r\\nfive\\r\\n' > \"$1\"\n");
  Start();
  EXPECT_EQ(FinishWith(ctx, {}, "Jane Doe").code, kExitOk) << Reported();
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "new reply\r\n.!. Third of five\r\n");
  EXPECT_EQ(Slurp(mail / "TM.NRJ"), "new reply\r\n.!. Third of five\r\n");
  EXPECT_FALSE(fs::exists(root / "tmnice" / "TMAIL.MSG"));
  EXPECT_EQ(fs::current_path(), mail);
  EXPECT_EQ(Reported(), "");
}

TEST_F(RealFinish, ReturnsToAFolderWithABackslashInItsName) {
  // "mail\box" is one folder here, not "box" in "mail".
  mail = root / "mail\\box";
  fs::create_directories(mail);
  // This decoy exists so that a path split at the backslash would lead to a real folder, and show
  // up as the wrong current folder instead of an error.
  fs::create_directories(root / "mail" / "box");
  fs::current_path(mail);
  ctx.start_dir = mail.string();
  // The request is still written to the TmNice folder, but no program is needed for the test.
  ctx.settings.NoRunTmNice = true;
  Start();
  EXPECT_EQ(FinishWith(ctx, {}, "Jane Doe").code, kExitOk) << Reported();
  EXPECT_EQ(fs::current_path(), mail);
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "new reply\r\n");
  EXPECT_EQ(Slurp(mail / "TM.BAK"), "old reply\r\n");
}

// 85 percent of 300 bytes is about 255; set against the 10 bytes left in the shrunk case, the same
// count would come out far above a hundred.
TEST_F(RealFinish, ProgressNeverPassesAHundred) {
  struct Case {
    const char* name;
    size_t bytes;
    size_t cut_to;  ///< the reply shrinks under the run to this size (0: not)
    int percent;
  };
  // The length is the reply's as it was opened and read, also when it
  // shrinks under the run.
  for (const Case& c :
       {Case{"whole records", 300, 0, 85}, Case{"shrunk", 300, 10, 85}, Case{"small", 100, 0, 0}}) {
    SCOPED_TRACE(c.name);
    // The kit is shared by the cases, so an old entry could otherwise pass for this run's last
    // one.
    kit.progress.clear();
    RunContext run(services);
    run.settings = ctx.settings;
    run.start_dir = ctx.start_dir;
    // Two bytes are kept back for the CR LF: 298 letters and the ending make 300.
    Spit(mail / "TM.MSG", std::string(c.bytes - 2, 'x') + "\r\n");
    ASSERT_TRUE(run.files.OpenRead(1, "TM.MSG"));
    std::string line;
    while (run.files.ReadLine(1, line)) {
    }
    // The cut comes after the reading and before the finish, so the size on disk no longer matches
    // what was read.
    if (c.cut_to) fs::resize_file(mail / "TM.MSG", c.cut_to);
    ASSERT_TRUE(run.files.OpenWork(2, "temp2"));
    EXPECT_EQ(FinishWith(run).code, kExitOk) << Reported();
    ASSERT_FALSE(kit.progress.empty());
    EXPECT_EQ(kit.progress.back(), c.percent);
  }
}

TEST_F(RealFinish, BackupThatCannotBeReplacedLeavesTheReply) {
  // A file cannot be renamed over a folder, and a folder with something in it resists a plain
  // removal, so the backup step fails for every user.
  fs::create_directories(mail / "TM.BAK" / "inside");
  Start();
  EXPECT_EQ(FinishWith(ctx).code, kExitFailure);
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "old reply\r\n");
  EXPECT_TRUE(fs::is_directory(mail / "TM.BAK" / "inside"));
  EXPECT_NE(Reported().find("Unable to keep TM.MSG as TM.BAK"), std::string::npos) << Reported();
  EXPECT_NE(Reported().find("TM.MSG is left as it was."), std::string::npos);
}

TEST_F(RealFinish, VanishedWorkFileLeavesReplyAndBackup) {
  Spit(mail / "TM.BAK", "older backup\r\n");
  Start();
  // Slot 2 still has the file open, but its name is gone, so there is nothing left to rename.
  fs::remove(mail / "temp2");
  EXPECT_EQ(FinishWith(ctx).code, kExitFailure);
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "old reply\r\n");
  // The older backup must survive as well: a run that cannot deliver the new reply may not cost
  // the user the previous one.
  EXPECT_EQ(Slurp(mail / "TM.BAK"), "older backup\r\n");
  EXPECT_NE(Reported().find("Unable to find temp2"), std::string::npos) << Reported();
}

TEST_F(RealFinish, ReadOnlyFolderLeavesTheReply) {
  Start();
  // This follows `Start`, which has to create files here. Without write permission names can still
  // be read, but none can be added, renamed or removed.
  fs::permissions(mail, fs::perms::owner_read | fs::perms::owner_exec);
  {
    std::ofstream probe(mail / "probe");
    // A superuser is not held by permission bits, and the failure expected below would not occur.
    if (probe) GTEST_SKIP() << "folder permissions do not bind this user";
  }
  EXPECT_EQ(FinishWith(ctx).code, kExitFailure);
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "old reply\r\n");
  EXPECT_NE(Reported().find("Permission denied"), std::string::npos) << Reported();
}

// A failed TmNice step costs only the tagline: the exit code stays good, and the reply and its
// backup are finished as usual.
TEST_F(RealFinish, MissingTmNiceLocationIsReportedAndTheRunGoesOn) {
  ctx.settings.TmNiceLocation = (root / "nowhere").string();
  Start();
  EXPECT_EQ(FinishWith(ctx, {}, "Jane Doe").code, kExitOk);
  EXPECT_EQ(Slurp(mail / "TM.MSG"), "new reply\r\n");
  EXPECT_EQ(Slurp(mail / "TM.BAK"), "old reply\r\n");
  EXPECT_NE(Reported().find("Unable to change to the TmNice folder"), std::string::npos)
      << Reported();
  // The system's own reason is reported too, beside the program's message.
  EXPECT_NE(Reported().find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace velnor
