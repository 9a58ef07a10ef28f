/*
 * Checks through whole runs of RunProgram which folders get locked, and what a run does when
 * another one holds a folder: give up without a change, or wait and then go on. A fake platform
 * stands in for files, screen and the other run, and LockedRun sets up the files that the cases
 * start from.
 */
#include "driver/run_lock.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "driver/program.h"
#include "platform/fakes/fake_platform.h"

namespace velnor {
namespace {

// Only what the lock depends on: the reply's files.
constexpr const char* kConfig =
    "Margin: 72\r\nTerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\n";

constexpr const char* kReply =
    "~OF John Q Public ~IR ~SU Lunch\r\n"
    "-----------------------------------------------------------------------QUOTE-\r\n"
    "See you there.\r\n"
    "-----------------------------------------------------------------------QUOTE-\r\n";

constexpr const char* kWaitNote = "Another run of Velnor 2 is working on the reply: waiting...";

// Made anew for each case, so that locks, reported lines and files of one case cannot reach the
// next. RE_EDIT is there to give the clean-up something to delete.
struct LockedRun {
  LockedRun() {
    fp.fs.Put("VELNOR.CFG", kConfig);
    fp.fs.Put("TM.MSG", kReply);
    fp.fs.Put("TM.BAK", "older backup\r\n");
    fp.fs.Put("RE_EDIT", "");
  }
  int Run(const std::string& command_line) {
    ctx.command_line = command_line;
    return RunProgram(ctx).code;
  }
  /// The files of the run's folders, with their bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> all;
    // The folder is part of the key, which keeps /TM.MSG and /MAIL/TM.MSG apart.
    for (const std::string dir : {"/", "/MAIL/"})
      for (const std::string& name : fp.fs.List(dir)) all[dir + name] = fp.fs.Get(dir + name);
    return all;
  }
  bool OnScreen(const std::string& text) const {
    for (int row = 1; row <= platform::kScreenRows; ++row)
      if (fp.kit.Row(row).find(text) != std::string::npos) return true;
    return false;
  }

  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
};

TEST(RunLock, HoldsTheCurrentFolderAndThoseOfTheReplysFiles) {
  const struct {
    const char* command_line;
    std::set<std::string> locked;
  } cases[] = {
      {"", {"/", "/MAIL", "/BAK", "/OUT"}},
      {"/FIN", {"/", "/MAIL", "/BAK", "/OUT"}},
      {"XYZ", {"/"}},  // the clean-up deletes RE_EDIT only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    LockedRun run;
    // These lines repeat settings of kConfig; the expected folders hold only if the later line
    // counts.
    run.fp.fs.Put("VELNOR.CFG", std::string(kConfig) +
                                    "TerMailFile: MAIL\\TM.MSG\r\nOldFile: BAK\\TM.BAK\r\n"
                                    "NoRejectFile: C:\\OUT\\TM.NRJ\r\n");
    run.fp.fs.Put("MAIL/TM.MSG", kReply);
    run.fp.fs.MakeDir("BAK");
    run.fp.fs.MakeDir("OUT");
    // The exit code is left unchecked, as the case is about the locks alone.
    run.Run(c.command_line);
    EXPECT_EQ(run.fp.fs.locked(), c.locked);
  }
}

TEST(RunLock, GivesUpOnAFolderAnotherRunKeepsAndTouchesNothing) {
  const struct {
    const char* what;
    const char* command_line;
    const char* busy;
  } cases[] = {
      {"processing", "", "/"}, {"after the edit", "/FIN", "/"},     {"clean-up", "XYZ", "/"},
      {"first run", "", "/"},  {"the reply's folder", "", "/MAIL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LockedRun run;
    if (c.what == std::string("first run")) {
      // Without a settings file the run would go on to the first-run set-up, so the lock has to
      // stop it before that.
      run.fp.fs.Delete("VELNOR.CFG", nullptr);
      run.fp.fs.Put("TM.EXE", std::string(100001, 'x'));
    }
    // Here the current folder is free: the first lock succeeds, and the run fails at the second
    // one, taken once the settings name the reply's folder.
    if (c.busy == std::string("/MAIL")) {
      run.fp.fs.Put("VELNOR.CFG", std::string(kConfig) + "TerMailFile: MAIL\\TM.MSG\r\n");
      run.fp.fs.Put("MAIL/TM.MSG", kReply);
    }
    // The callback tells whether the other run still holds the folder; with a constant true the
    // wait runs out.
    run.fp.fs.LockElsewhere(c.busy, [] { return true; });
    const auto before = run.Files();
    EXPECT_EQ(run.Run(c.command_line), kExitFailure);
    EXPECT_EQ(run.Files(), before);
    // The whole list is compared, which also proves that the note is reported once, however often
    // the lock is tried.
    EXPECT_EQ(
        run.fp.kit.reported,
        (std::vector<std::string>{
            kWaitNote, std::string("Another run of Velnor 2 is working on the reply in ") + c.busy,
            "", "Nothing was changed. Start this run again once that one has ended."}));
  }
}

TEST(RunLock, WaitsWithANoteForAnotherRunToEnd) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "on a terminal");
    LockedRun run;
    run.fp.kit.headless = headless;
    int tries = 0;
    bool note_shown = false;
    run.fp.fs.LockElsewhere("/", [&] {
      note_shown = run.OnScreen(kWaitNote);
      // Tries 1 and 2 find the folder taken, try 3 finds it free. note_shown is set anew at each
      // try, so the last one decides.
      return ++tries < 3;
    });
    EXPECT_EQ(run.Run(""), kExitOk);
    // The reply in place of "older backup" shows that the run did its work after the wait.
    EXPECT_EQ(run.fp.fs.Get("TM.BAK"), kReply);
    EXPECT_EQ(note_shown, !headless);
    EXPECT_EQ(run.fp.kit.reported,
              headless ? std::vector<std::string>{kWaitNote} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace velnor
