/*
 * Runs the first-run set-up against an in-memory file system and scripted keys, and checks what it
 * leaves in the settings, on the screen and in VELNOR.CFG. Four tests call FirstRunSetup directly;
 * the two at the end go through ReadConfiguration, which hands over to it when the file is missing
 * or cannot be read. Files, folders and keys must be in place before the call, since the set-up
 * runs through in one go. TM.EXE is just a run of x's, as only its length counts.
 */
#include "config/first_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "config/defaults.h"
#include "platform/fakes/fake_platform.h"
#include "platform/keyboard.h"
#include "ui/dialogs.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::kDown;
using platform::kEnter;

// Text after the last CR LF is dropped, so a final line without its ending would show up as one
// line too few.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  return lines;
}

/// The folders the defaults name, as on the reader's machine.
void MakeDefaultFolders(platform::MemoryFileSystem& fs) {
  // TMNICE lies inside the family's TerMailLocation, so making it provides both folders. Without
  // them the set-up would empty the two settings and report the folders as missing.
  for (const FirstRunFamily* family : {&kTerMail3, &kTerMail151})
    fs.MakeDir(family->TmNiceLocation);
  fs.MakeDir("VELNOR2");
}

// Members are built in the order they are declared, so fp has to stay above ctx, which is built
// from its platform.
class FirstRun : public ::testing::Test {
 protected:
  FirstRun() {
    ctx.colours = kColourDisplay;
    MakeDefaultFolders(fp.fs);
  }
  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
};

TEST_F(FirstRun, TheSizeOfTmExeChoosesTheFamilyAndTheAnswerTheFile) {
  struct Case {
    std::int64_t size;
    std::vector<int> keys;
    const FirstRunFamily& family;
    bool saved;
  } cases[] = {
      {100000, {kEnter}, kTerMail151, true},
      {100001, {kDown, kEnter}, kTerMail3, false},
      {100001, {'p', 'h', kEnter}, kTerMail3, true},  // down and back up
      {0, {kDown, kDown, kEnter}, kTerMail151, true},
  };
  // Each case has its own platform and context, so a file saved by one cannot be found by the
  // next. In the last case two steps down go past "No" and round to "Yes", so the file is saved;
  // its empty TM.EXE still opens and counts as size 0, not as missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    platform::FakePlatform p;
    RunContext run(p.platform);
    MakeDefaultFolders(p.fs);
    p.fs.Put("TM.EXE", std::string(static_cast<size_t>(c.size), 'x'));
    p.kit.keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_FALSE(FirstRunSetup(run));

    // Built by the same function the set-up uses, so this checks the choice of family and that no
    // folder was emptied, not the default values themselves.
    Settings expected;
    ApplyFirstRunDefaults(expected, c.family);
    EXPECT_EQ(run.settings, expected);
    EXPECT_EQ(run.settings.TmNiceFile, "TMAIL.MSG");
    for (int i = 0; i < 9; ++i) EXPECT_EQ(run.rejects[i], kDefaultRejectPatterns[i]);
    EXPECT_EQ(run.rejects[9], "");
    // The family's message stays on the screen the kit recorded.
    EXPECT_NE(p.kit.Row(11).find(std::string(c.family.message)), std::string::npos);
    EXPECT_TRUE(p.kit.open.empty());

    EXPECT_EQ(p.fs.Exists("VELNOR.CFG"), c.saved);
    if (!c.saved) continue;
    std::vector<std::string> lines = Lines(p.fs.Get("VELNOR.CFG"));
    ASSERT_EQ(lines.size(), 26u + 9u);
    EXPECT_EQ(lines[5], "TerMailFile: " + std::string(c.family.TerMailFile));
    EXPECT_EQ(lines[7], "OldFile: " + std::string(c.family.OldFile));
    EXPECT_EQ(lines[8], "NoRejectFile: " + std::string(c.family.NoRejectFile));
    EXPECT_EQ(lines[26], "Reject: @");
    EXPECT_EQ(lines[34], "Reject: -=>");
    // Read back, the same settings.
    platform::FakePlatform back_p;
    // This platform has no TM.EXE, so falling back to the set-up would end the run and return a
    // value.
    RunContext back(back_p.platform);
    back_p.fs.Put("VELNOR.CFG", p.fs.Get("VELNOR.CFG"));
    EXPECT_FALSE(ReadConfiguration(back));
    EXPECT_EQ(back.settings, expected);
  }
}

TEST_F(FirstRun, WindowsAndTheQuestionStandWhereTheyShould) {
  ScreenFixture f;
  // The screen fixture has a file system of its own, so the folders made by the FirstRun
  // constructor do not count here.
  MakeDefaultFolders(f.fp.fs);
  f.fp.fs.Put("TM.EXE", std::string(100001, 'x'));
  DrawTitleScreen(*f.ctx);
  EXPECT_FALSE(FirstRunSetup(*f.ctx));
  ASSERT_EQ(f.log.key_waits, 1);  // the question, before anything is sensed
  // The first window: rows 10 to 16, columns 10 to 49, its texts centred on 30.
  EXPECT_EQ(f.TextAtKey(0, 10, 10, 11), "\xDA\xC4");
  EXPECT_EQ(f.TextAtKey(0, 16, 48, 49), "\xC4\xD9");
  // A text starts at column 30 less half its length, rounded down: 24 characters start at 18, 33
  // at 14 and 19 at 21.
  EXPECT_EQ(f.TextAtKey(0, 12, 18, 41), "No Config file detected!");
  EXPECT_EQ(f.TextAtKey(0, 13, 14, 46), "Will try to sense TerMail version");
  EXPECT_EQ(f.TextAtKey(0, 14, 21, 39), "and use defaults...");
  EXPECT_EQ(f.AtKey(0, 12, 18).attr, f.ctx->colours.WindowColour);
  // The menu at row 12, column 60: title, separator, "Yes" selected, "No".
  EXPECT_EQ(f.TextAtKey(0, 13, 62, 73), "Save Config?");
  EXPECT_EQ(f.TextAtKey(0, 14, 60, 61), "\xC7\xC4");
  EXPECT_EQ(f.TextAtKey(0, 15, 67, 69), "Yes");
  EXPECT_EQ(f.AtKey(0, 15, 67).attr, f.ctx->colours.HighlightColour);
  EXPECT_EQ(f.TextAtKey(0, 16, 67, 68), "No");
  // Nothing of the second window yet; afterwards the screen is as before.
  EXPECT_EQ(f.TextAtKey(0, 10, 50, 59), std::string(10, '\xB1'));
  EXPECT_EQ(f.Text(12, 18, 41), std::string(24, '\xB1'));
  // No key was scripted, so the question was answered with its first entry, "Yes".
  EXPECT_TRUE(f.fp.fs.Exists("VELNOR.CFG"));
}

TEST_F(FirstRun, WithoutTmExeItAsksForTheReadersFolderAndEnds) {
  fp.kit.keys = {kDown, kEnter};  // "No": the box comes all the same
  auto end = FirstRunSetup(ctx);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->code, kExitFailure);
  EXPECT_EQ(fp.kit.reported,
            (std::vector<std::string>{"Could you please be in the subdirectory holding TM.EXE",
                                      "prior to attempting to make a new config?"}));
  EXPECT_EQ(fp.kit.opened.back().colour, ctx.colours.WindowColour);
  EXPECT_EQ(fp.kit.opened.back().top, 4);  // two lines centred on row 6
  // The run ends before any default is applied, so settings and rejects are still as constructed.
  EXPECT_EQ(ctx.settings, Settings{});
  EXPECT_EQ(ctx.rejects[0], "");
  EXPECT_FALSE(fp.fs.Exists("VELNOR.CFG"));
  // The message box closes first, then the notice. The notice object is destroyed only after
  // ExitProgram has returned, and that must add no call after "shutdown".
  std::vector<std::string> tail(fp.kit.calls.end() - 5, fp.kit.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"close", "close", "wipe", "clear", "shutdown"}));
}

TEST_F(FirstRun, AFileThatCannotBeWrittenIsReportedAndTheDefaultsStay) {
  fp.fs.Put("TM.EXE", std::string(100001, 'x'));
  // No file is put there first, so the set-up finds nothing unreadable and it is the write that
  // fails.
  fp.fs.Break("VELNOR.CFG", "Read-only file system");
  EXPECT_FALSE(FirstRunSetup(ctx));
  EXPECT_EQ(fp.kit.reported,
            (std::vector<std::string>{"Unable to write VELNOR.CFG", "Read-only file system", "",
                                      "This run goes on with the defaults."}));
  EXPECT_EQ(fp.kit.opened.back().colour, ctx.colours.WarningColour);
  EXPECT_EQ(ctx.settings.TerMailFile, "TM.MSG");
  EXPECT_FALSE(fp.fs.Exists("VELNOR.CFG"));
  EXPECT_TRUE(fp.kit.open.empty());
}

// Whatever the answer, and also where the set-up cannot go on, the user is
// told why the settings are not used.
TEST(FirstRunTest, AFileThatIsThereButCannotBeReadIsNotOverwritten) {
  // The lines common to all cases; the consequence follows as the fourth line of the same box.
  const std::vector<std::string> unreadable = {"VELNOR.CFG is there but cannot be read",
                                               "Permission denied", ""};
  struct Case {
    const char* name;
    bool tm_exe;
    std::vector<int> keys;
    std::string consequence;
    std::vector<std::string> then = {};
  } cases[] = {
      {"Yes", true, {kEnter}, "It is left as it is; this run goes on with the defaults."},
      {"No", true, {kDown, kEnter}, "It is left as it is; this run goes on with the defaults."},
      {"no TM.EXE",
       false,
       {kEnter},
       "It is left as it is.",
       {"Could you please be in the subdirectory holding TM.EXE",
        "prior to attempting to make a new config?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakePlatform fp;
    RunContext ctx{fp.platform};
    ctx.colours = kColourDisplay;
    MakeDefaultFolders(fp.fs);
    if (c.tm_exe) fp.fs.Put("TM.EXE", std::string(100001, 'x'));
    // Put before Break, so that the file exists and only reading it fails.
    fp.fs.Put("VELNOR.CFG", "Margin: 60\r\n");
    fp.fs.Break("VELNOR.CFG");
    fp.kit.keys.assign(c.keys.begin(), c.keys.end());
    const std::optional<RunEnd> end = ReadConfiguration(ctx);
    EXPECT_EQ(end.has_value(), !c.tm_exe);
    std::vector<std::string> reported = unreadable;
    reported.push_back(c.consequence);
    reported.insert(reported.end(), c.then.begin(), c.then.end());
    EXPECT_EQ(fp.kit.reported, reported);
    // 72 is the default and 0 the value of untouched settings; 60 would mean that the file had
    // been read after all.
    EXPECT_EQ(ctx.settings.Margin, c.tm_exe ? 72 : 0);
    // Holds for the answer "Yes" too: an unreadable file takes precedence over the wish to save.
    EXPECT_EQ(fp.fs.Get("VELNOR.CFG"), "Margin: 60\r\n");
    EXPECT_TRUE(fp.kit.open.empty());
  }
}

// On Linux the DOS folders of the defaults are seldom there: named once, and
// the two that every later run would stop at are left empty.
TEST(FirstRunTest, FoldersNotOnThisMachineAreNamedOnce) {
  struct Case {
    const char* name;
    const char* drives;             ///< VELNOR2_DOSDRIVES
    std::vector<const char*> dirs;  ///< the folders that are there
    std::string tmnice, termail;    ///< the values kept
    // The DosDrives hint appears only if a missing folder has a colon as its second character, so
    // it is left out when SearchDir alone is missing.
    std::string message;            ///< headless, on standard error
  } cases[] = {
      {"none there",
       "",
       {},
       "",
       "",
       "These folders of the defaults are not on this machine: TmNiceLocation "
       "C:\\TERMINAT\\TERMAIL\\TMNICE (left empty: no TmNice tagline) TerMailLocation "
       "C:\\TERMINAT\\TERMAIL (left empty) SearchDir VELNOR2\\ (kept: make it for inserted, "
       "language and tagline files) Set them in VELNOR.CFG; DosDrives gives a drive letter its "
       "folder."},
      {"drive C: mapped",
       "C=~/dos",
       {"/home/user/dos/terminat/termail/tmnice"},
       "C:\\TERMINAT\\TERMAIL\\TMNICE",
       "C:\\TERMINAT\\TERMAIL",
       "These folders of the defaults are not on this machine: SearchDir VELNOR2\\ (kept: make "
       "it for inserted, language and tagline files) Set them in VELNOR.CFG."},
      {"all there",
       "",
       {"/TERMINAT/TERMAIL/TMNICE", "/mail/Velnor2"},
       "C:\\TERMINAT\\TERMAIL\\TMNICE",
       "C:\\TERMINAT\\TERMAIL",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakePlatform fp;
    RunContext ctx{fp.platform};
    for (const char* dir : c.dirs) fp.fs.MakeDir(dir);
    fp.fs.MakeDir("/mail");
    // SearchDir is relative and is looked up from here: "VELNOR2\" matches /mail/Velnor2 in spite
    // of the different case.
    fp.fs.ChangeDir("/mail", nullptr);
    fp.fs.Put("TM.EXE", std::string(100001, 'x'));
    // With C=~/dos the TmNice folder is found below /home/user/dos; with no drive given,
    // C:\TERMINAT is looked for as /TERMINAT.
    ctx.dos_drives_variable = c.drives;
    EXPECT_FALSE(ReadConfiguration(ctx));
    EXPECT_EQ(ctx.settings.TmNiceLocation, c.tmnice);
    EXPECT_EQ(ctx.settings.TerMailLocation, c.termail);
    EXPECT_EQ(ctx.settings.SearchDir, "VELNOR2\\");
    const std::vector<std::string> lines = Lines(fp.fs.Get("VELNOR.CFG"));
    // The folders are settled before the file is written, so the emptied values are what later
    // runs read.
    EXPECT_EQ(lines[3], "TmNiceLocation: " + c.tmnice);
    EXPECT_EQ(lines[4], "TerMailLocation: " + c.termail);
    // Headless, the set-up says what it wrote, then names the folders.
    ASSERT_FALSE(fp.kit.reported.empty());
    EXPECT_EQ(fp.kit.reported[0],
              "Wrote VELNOR.CFG with the defaults for TerMail 3 or higher (TM.EXE has 100001 "
              "bytes)");
    // A box arrives here as one text, its lines joined by single spaces and the blank one dropped;
    // the "Wrote" line is not among these messages.
    EXPECT_EQ(fp.kit.messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
  }
}

}  // namespace
}  // namespace velnor
