/*
 * Tries `RefuseSharedFiles` on a table of arrangements, one fresh run for each, and compares the
 * answer, the lines of the box and the state of the files. The cases cover names that lead to one
 * file by different spellings, links or drive letters, names the run reserves, the null device and
 * folders. Some look like clashes but must be accepted, so a stricter check fails here just as a
 * laxer one does.
 */
#include "postedit/run_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "postedit/finish_test_support.h"

namespace velnor {
namespace {

using Finishing = testing::FinishingRun;

// Two names for one file, however they are written, or a folder where a file
// is put in place after the reply: refused, naming the setting and the file.
TEST(RefuseSharedFiles, NamesBothFilesAndChangesNothing) {
  struct Case {
    const char* name;
    // Changes settings or files of a sound run before the check sees it.
    std::function<void(Finishing&)> arrange;
    const char* first;  ///< the first line of the box, empty when not refused
    const char* second;
  };
  // Makes an `arrange` step for the cases that change a single setting; `field` is a pointer to
  // the member of `Settings` to overwrite.
  auto set = [](std::string Settings::*field, const char* value) {
    return [field, value](Finishing& r) { r.ctx.settings.*field = value; };
  };
  // The box opens with whichever file comes later in the list of `RunFiles`, not with the setting
  // that was changed. With `OldFile` as ".\vsig.stt", the backup is at index 3 and the run context
  // at index 4, so the run context is named first and `OldFile` second. The request file is added
  // last and so is named before the file it clashes with.
  const std::vector<Case> cases = {
      {"distinct files", [](Finishing&) {}, "", ""},
      {"complete output as .\\", set(&Settings::NoRejectFile, ".\\TM.MSG"),
       "NoRejectFile .\\TM.MSG", "is the same file as TerMailFile TM.MSG"},
      {"complete output through a folder and ..",
       [](Finishing& r) {
         r.fp.fs.MakeDir("/mail/VELNOR2");
         r.ctx.settings.NoRejectFile = "VELNOR2\\..\\tm.msg";
       },
       "NoRejectFile VELNOR2\\..\\tm.msg", "is the same file as TerMailFile TM.MSG"},
      {"complete output by its full path", set(&Settings::NoRejectFile, "C:\\MAIL\\TM.MSG"),
       "NoRejectFile C:\\MAIL\\TM.MSG", "is the same file as TerMailFile TM.MSG"},
      {"complete output linked to the reply",
       [](Finishing& r) { r.fp.fs.Link("TM.MSG", "TM.NRJ"); }, "NoRejectFile TM.NRJ",
       "is the same file as TerMailFile TM.MSG"},
      {"work file linked to the reply", [](Finishing& r) { r.fp.fs.Link("TM.MSG", "temp2"); },
       "The work file temp2", "is the same file as TerMailFile TM.MSG"},
      {"backup in other letters", set(&Settings::OldFile, "tm.msg"), "OldFile tm.msg",
       "is the same file as TerMailFile TM.MSG"},
      {"backup as the work file", set(&Settings::OldFile, "VELNOR2\\..\\temp2"),
       "OldFile VELNOR2\\..\\temp2", "is the same file as the work file temp2"},
      {"backup as the run context, not there yet", set(&Settings::OldFile, ".\\vsig.stt"),
       "The run-context file VSIG.STT", "is the same file as OldFile .\\vsig.stt"},
      {"complete output as the settings file", set(&Settings::NoRejectFile, "velnor.cfg"),
       "The settings file VELNOR.CFG", "is the same file as NoRejectFile velnor.cfg"},
      {"backup as the reply, but no backup is made",
       [](Finishing& r) {
         r.ctx.settings.OldFile = "TM.MSG";
         // `RunFiles` leaves `OldFile` out when no backup is made, so its value cannot clash with
         // anything.
         r.ctx.settings.NoBackup = true;
       },
       "", ""},
      {"null device twice",
       [](Finishing& r) {
         // Both outputs may be thrown away: files are compared by the key `StatWithKey` gives, not
         // by their names, and equal names alone are no clash.
         r.ctx.settings.OldFile = "NUL";
         r.ctx.settings.NoRejectFile = "nul";
       },
       "", ""},
      {"request file as the reply",
       [](Finishing& r) {
         r.ctx.settings.TmNiceLocation = ".";
         r.ctx.settings.TmNiceFile = "TM.MSG";
       },
       "TmNiceFile TM.MSG in TmNiceLocation .", "is the same file as TerMailFile TM.MSG"},
      {"request file back in the reply's folder", set(&Settings::TmNiceFile, "..\\MAIL\\TM.BAK"),
       "TmNiceFile ..\\MAIL\\TM.BAK in TmNiceLocation \\TMNICE",
       "is the same file as OldFile TM.BAK"},
      {"request file without a TmNice folder",
       [](Finishing& r) {
         // "\GONE\..\MAIL\TM.MSG" would point at the reply, but the request file joins the
         // comparison only if its folder exists, as nothing is written otherwise.
         r.ctx.settings.TmNiceLocation = "\\GONE";
         r.ctx.settings.TmNiceFile = "..\\MAIL\\TM.MSG";
       },
       "", ""},
      {"reply named as a new file beside another",
       set(&Settings::TerMailFile, ".VELNOR2-NEW-TM.NRJ"), "TerMailFile .VELNOR2-NEW-TM.NRJ",
       "has a name the run keeps for its new files"},
      {"reply the null device", set(&Settings::TerMailFile, "nul"), "TerMailFile nul",
       "is the null device: no new reply can take its name"},
      {"backup named so in a folder", set(&Settings::OldFile, "C:\\MAIL\\.velnor2-new-x"),
       "OldFile C:\\MAIL\\.velnor2-new-x", "has a name the run keeps for its new files"},
      {"request file on a mapped drive as the reply",
       [](Finishing& r) {
         // With M mapped, "m:tm.msg" is taken whole and the TmNice folder plays no part. In the
         // next case M is not mapped: the letter is dropped and the name becomes "\TMNICE\TM.MSG",
         // a different file.
         r.fp.fs.MapDrives(platform::DosDrives::Parse("M=/mail"));
         r.ctx.settings.TmNiceFile = "m:tm.msg";
       },
       "TmNiceFile m:tm.msg in TmNiceLocation \\TMNICE", "is the same file as TerMailFile TM.MSG"},
      {"request file on a drive not mapped: in the TmNice folder",
       set(&Settings::TmNiceFile, "M:TM.MSG"), "", ""},
      {"run context as a folder", [](Finishing& r) { r.fp.fs.MakeDir("VSIG.STT"); },
       "The run-context file VSIG.STT", "is a folder"},
      {"complete output as a folder",
       [](Finishing& r) {
         // Made as "Out" and set as "OUT", so the folder must be found whatever the case of its
         // letters. It is refused because the complete output takes its name after the reply is
         // replaced.
         r.fp.fs.MakeDir("/mail/Out");
         r.ctx.settings.NoRejectFile = "OUT";
       },
       "NoRejectFile OUT", "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Finishing run;
    c.arrange(run);
    // Arranging a case may itself leave entries, so the log is emptied to show what the check
    // alone does.
    run.fp.fs.log.clear();
    bool refused = RefuseSharedFiles(run.ctx);
    // An empty `first` marks a case that must be accepted.
    EXPECT_EQ(refused, *c.first != '\0');
    EXPECT_TRUE(run.fp.fs.log.empty());
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "old reply\r\n");
    if (!refused) continue;
    // The label, the reason, a blank line and the closing assurance; a shorter box would make the
    // indexes below run past its end.
    ASSERT_EQ(run.fp.kit.reported.size(), 4u);
    EXPECT_EQ(run.fp.kit.reported[0], c.first);
    EXPECT_EQ(run.fp.kit.reported[1], c.second);
    // Built from the setting, since some cases rename the reply: with "nul" the line reads "nul is
    // left as it was."
    EXPECT_EQ(run.fp.kit.reported[3], run.ctx.settings.TerMailFile + " is left as it was.");
  }
}

}  // namespace
}  // namespace velnor
