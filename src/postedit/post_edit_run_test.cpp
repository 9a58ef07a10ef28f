/*
 * Runs PostEditRun on in-memory files with scripted keys and compares what it leaves behind.
 * AfterProcessing sets up the folder, Edit() plays the user's save, and PostEdit() makes a run in
 * a new context, after which exit code, files, windows and reports are checked. Whether Edit() was
 * called decides the branch, because saving sets the archive attribute that the run reads. One
 * test uses a screen fixture instead, to see the windows as they are drawn.
 */
#include "postedit/post_edit_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "postedit/post_edit_test_support.h"
#include "ui/dialogs.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::kDown;
using platform::kEnter;

// Two of its eight lines of text are quoted: 25 percent.
constexpr const char* kEdited =
    "Hello #OFROM,\r\n"
    "~SU Not a header line\r\n"
    "##IGNORE\r\n"
    "\r\n"
    "JQP> one two three four five six seven eight nine ten eleven twelve thirteen fourteen\r\n"
    "##> Quoted without initials.\r\n"
    "* Origin: typed by the user\r\n"
    "@ noon is fine\r\n"
    "\r\n"
    "My answer runs on for a while, and it is longer than the margin of seventy-two "
    "characters.\r\n";

// Macros from the processing run's values, no line a directive or a header,
// none rejected, the quoted line and the user's own re-wrapped.
constexpr const char* kReprocessed =
    "Hello John Q Public,\r\n"
    "~SU Not a header line\r\n"
    "##IGNORE\r\n"
    "\r\n"
    "JQP> one two three four five six seven eight nine ten eleven twelve\r\n"
    "JQP> thirteen fourteen\r\n"
    "##> Quoted without initials.\r\n"
    "* Origin: typed by the user\r\n"
    "@ noon is fine\r\n"
    "\r\n"
    "My answer runs on for a while, and it is longer than the margin of\r\n"
    "seventy-two characters.\r\n";

using testing::AfterProcessing;

// The defaults describe a saved reply that passes the quote check and is processed again, so a
// case names only what differs from that, besides the texts it expects in the reply and the
// backup.
TEST(PostEditRunTest, TheOutcomes) {
  const std::string unprocessed = AfterProcessing::kUnprocessed;
  struct Case {
    const char* name;
    bool saved = true;
    // kEdited has a share of 250 tenths of a percent, so 90 (900 tenths) passes without a
    // question, while 25 (250 tenths) asks, because reaching the limit is enough.
    int max_quote = 90;
    std::vector<int> keys = {};
    // The fake records the keys even when it refuses them, so that case still expects "N" in
    // `stuffed`. NoStuff and headless runs must not try to place a key.
    bool no_stuff = false, headless = false, keys_refused = false, post_scan = true;
    int code = kExitOk;
    std::string reply, backup;
    std::vector<std::string> stuffed = {};
    bool re_edit = false;
  } cases[] = {
      {.name = "not saved",
       .saved = false,
       .code = kExitRestored,
       .reply = unprocessed,
       .backup = unprocessed,
       .stuffed = {"N"}},
      {.name = "not saved, NoStuff",
       .saved = false,
       .no_stuff = true,
       .code = kExitRestored,
       .reply = unprocessed,
       .backup = unprocessed},
      {.name = "not saved, headless",
       .saved = false,
       .headless = true,
       .code = kExitRestored,
       .reply = unprocessed,
       .backup = unprocessed},
      {.name = "not saved, keys refused",
       .saved = false,
       .keys_refused = true,
       .code = kExitRestored,
       .reply = unprocessed,
       .backup = unprocessed,
       .stuffed = {"N"}},
      {.name = "saved, PostScan off", .post_scan = false, .reply = kEdited, .backup = unprocessed},
      {.name = "saved, over-quoted, no check",
       .max_quote = 0,
       .post_scan = false,
       .reply = kEdited,
       .backup = unprocessed},
      {.name = "saved", .reply = kReprocessed, .backup = kEdited},
      {.name = "over-quoted, No",
       .max_quote = 25,
       .keys = {kDown, kEnter},
       .reply = kReprocessed,
       .backup = kEdited},
      {.name = "over-quoted, Abort edit",
       .max_quote = 25,
       .keys = {kDown, kDown, kEnter},
       .code = kExitRestored,
       .reply = unprocessed,
       .backup = unprocessed,
       .stuffed = {"N"}},
      {.name = "over-quoted, Yes",
       .max_quote = 25,
       .keys = {kEnter},
       .reply = kEdited,
       .backup = unprocessed,
       .re_edit = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AfterProcessing run;
    run.settings.MaxQuote = c.max_quote;
    run.settings.NoStuff = c.no_stuff;
    run.settings.PostScan = c.post_scan;
    run.fp.kit.headless = c.headless;
    run.fp.kit.keys.assign(c.keys.begin(), c.keys.end());
    run.fp.stuffer.permitted = !c.keys_refused;
    // An old signal is planted in every case, so a RE_EDIT with nothing deleting it would fail all
    // cases but "Yes", which writes a new one.
    run.fp.fs.Put("RE_EDIT", "");
    if (c.saved) run.Edit(kEdited);
    EXPECT_EQ(run.PostEdit(), c.code);
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), c.reply);
    EXPECT_EQ(run.fp.fs.Get("TM.BAK"), c.backup);
    EXPECT_EQ(run.fp.stuffer.stuffed, c.stuffed);
    EXPECT_EQ(run.fp.fs.Exists("RE_EDIT"), c.re_edit);  // an old signal is always gone
    // The second pass sends its complete output to NUL, so this file must be the same with and
    // without PostScan.
    EXPECT_EQ(run.fp.fs.Get("TM.NRJ"), AfterProcessing::kComplete);
    EXPECT_FALSE(run.fp.fs.Exists("temp2"));
    // The message is evaluated only when the expectation fails, and then `reported` has at least
    // one line, so front() is not called on an empty list.
    EXPECT_TRUE(run.fp.kit.reported.empty() || c.headless) << run.fp.kit.reported.front();
    EXPECT_FALSE(run.files_open);
    // The post-edit window: rows 14 to 16.
    ASSERT_FALSE(run.fp.kit.opened.empty());
    // PostEditRun opens its own window before anything else, so it comes first even when a warning
    // follows.
    const auto& window = run.fp.kit.opened.front();
    EXPECT_EQ(std::vector<int>({window.top, window.left, window.height, window.width}),
              std::vector<int>({14, 10, 3, 40}));
    EXPECT_TRUE(run.fp.kit.open.empty());
    // Re-processed, the reply's archive attribute is clear again.
    if (c.reply == kReprocessed) {
      // 32 is 1 << 5, the bit PostEditRun tests with kArchiveBit. Left set, it would make a later
      // run take the reply for edited although the user saved nothing.
      EXPECT_EQ(run.fp.fs.FileAttributes("TM.MSG") & 32, 0);
    }
  }
}

// The post-edit window covers rows 14 to 16 and columns 10 to 49, the warning rows 5 to 9, and the
// menu begins at column 55, so all three must be readable at the one wait for a key.
TEST(PostEditRunTest, AnOverQuotedReplyAsksOverThePostEditWindow) {
  ScreenFixture f;
  ApplyFirstRunDefaults(f.ctx->settings, kTerMail3);
  f.ctx->settings.MaxQuote = 25;
  f.fp.fs.Put("TM.MSG", kEdited);
  DrawTitleScreen(*f.ctx);
  EXPECT_EQ(PostEditRun(*f.ctx).code, kExitOk);  // Enter: "Yes"
  ASSERT_EQ(f.log.key_waits, 1);
  EXPECT_EQ(f.TextAtKey(0, 14, 10, 11), "\xDA\xC4");
  EXPECT_EQ(f.TextAtKey(0, 16, 48, 49), "\xC4\xD9");
  EXPECT_EQ(f.TextAtKey(0, 15, 16, 44), "Performing post-edit check...");
  EXPECT_EQ(f.TextAtKey(0, 7, 15, 41), "of 25% quotes is considered");
  EXPECT_EQ(f.TextAtKey(0, 17, 58, 65), "Re-edit?");
  EXPECT_TRUE(f.fp.fs.Exists("RE_EDIT"));
  EXPECT_EQ(f.fp.fs.Get("TM.MSG"), kEdited);
}

// Processing the edit makes kEdited the backup and leaves the new reply with a clear archive
// attribute. The second run therefore sees no save and goes back one step, to the edited text and
// not to kUnprocessed.
TEST(PostEditRunTest, ASecondRunWithoutAnEditRestoresTheFirstRunsInput) {
  AfterProcessing run;
  run.Edit(kEdited);
  ASSERT_EQ(run.PostEdit(), kExitOk);
  ASSERT_EQ(run.fp.fs.Get("TM.MSG"), kReprocessed);
  EXPECT_EQ(run.PostEdit(), kExitRestored);
  EXPECT_EQ(run.fp.fs.Get("TM.MSG"), kEdited);
}

// No case calls Edit(), so each one reaches RestoreReply. MissingBackup gives the reason in five
// of them; for the unreadable backup it finds nothing missing, and the reason comes from the
// failed copy.
TEST(PostEditRunTest, ARestoreThatCannotBeDoneLeavesTheReply) {
  struct Case {
    const char* name;
    std::string old_file;
    bool no_backup, remove_backup, break_backup;
    std::string reason;
  } cases[] = {
      {"backup deleted", "TM.BAK", false, true, false, "TM.BAK does not exist"},
      {"NoBackup", "TM.BAK", true, true, false, "NoBackup is set: no backup was kept"},
      // One left by a run before NoBackup was set belongs to another reply.
      {"NoBackup, an older backup there", "TM.BAK", true, false, false,
       "NoBackup is set: no backup was kept"},
      {"backup unreadable", "TM.BAK", false, false, true, "Permission denied"},
      {"backup is the reply", "tm.msg", false, false, false,
       "OldFile tm.msg is the reply itself: no backup was kept"},
      {"no backup named", "NUL", false, false, false, "OldFile names no file: no backup was kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AfterProcessing run;
    run.settings.OldFile = c.old_file;
    run.settings.NoBackup = c.no_backup;
    // With NoBackup set, the reason must be the setting and not the missing file, as MissingBackup
    // tests the setting first.
    if (c.remove_backup) run.fp.fs.Delete("TM.BAK", nullptr);
    if (c.break_backup) run.fp.fs.Break("TM.BAK");
    EXPECT_EQ(run.PostEdit(), kExitFailure);
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), AfterProcessing::kProcessed);
    EXPECT_EQ(run.fp.kit.reported,
              (std::vector<std::string>{"Error trying to rename " + c.old_file + " as TM.MSG",
                                        c.reason, "", "TM.MSG is left as it was."}));
    // The four lines take rows 6 to 9 and the frame starts one row above them: 8 - 2 - 1 = 5.
    EXPECT_EQ(run.fp.kit.opened.back().top, 8 - 4 / 2 - 1);  // centred on row 8
    EXPECT_EQ(run.fp.kit.opened.back().colour, kColourDisplay.WarningColour);
    EXPECT_TRUE(run.fp.stuffer.stuffed.empty());
    EXPECT_TRUE(run.fp.kit.open.empty());
  }
}

// Left there, an old RE_EDIT would have the mail reader open the editor again
// after every run, saved or not.
TEST(PostEditRunTest, AnOldReEditThatCannotBeDeletedEndsTheRun) {
  // The signal is deleted before the run acts on whether the reply was edited, so both kinds must
  // end alike, with reply and backup untouched.
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved" : "not saved");
    AfterProcessing run;
    run.fp.fs.Put("RE_EDIT", "");
    // The broken file stays in place, so the Stat after the failed Delete still finds it and the
    // failure is not taken for "none there".
    run.fp.fs.Break("RE_EDIT", "Operation not permitted");
    if (saved) run.Edit(kEdited);
    EXPECT_EQ(run.PostEdit(), kExitFailure);
    EXPECT_EQ(run.fp.kit.reported,
              (std::vector<std::string>{"Unable to delete RE_EDIT", "Operation not permitted", "",
                                        "TM.MSG is left as it was."}));
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), saved ? kEdited : AfterProcessing::kProcessed);
    EXPECT_EQ(run.fp.fs.Get("TM.BAK"), AfterProcessing::kUnprocessed);
    EXPECT_TRUE(run.fp.stuffer.stuffed.empty());
    EXPECT_TRUE(run.fp.kit.open.empty());
  }
}

TEST(PostEditRunTest, AReplyGoneAfterTheEditIsNoSuccess) {
  AfterProcessing run;
  // Both are switched off because the quote check and the second pass open the reply themselves
  // and would report it missing first. This way the run gets as far as its own Stat just before
  // success.
  run.settings.MaxQuote = 0;
  run.settings.PostScan = false;
  run.fp.fs.Delete("TM.MSG", nullptr);  // counts as edited: no attributes to read
  EXPECT_EQ(run.PostEdit(), kExitFailure);
  EXPECT_EQ(run.fp.kit.reported, std::vector<std::string>{"Unable to locate file TM.MSG"});
  EXPECT_FALSE(run.fp.fs.Exists("TM.MSG"));
  EXPECT_EQ(run.fp.fs.Get("TM.BAK"), AfterProcessing::kUnprocessed);
}

}  // namespace
}  // namespace velnor
