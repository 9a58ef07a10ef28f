/*
 * Checks the settings report against a fake platform. The fixture builds the file a first run
 * would write, together with the folders and the tagline file that it names, so that this good
 * file raises no word; tests then change single lines in it and look for the phrase that must
 * appear. Check runs the report in a fresh context and also asserts that nothing was written or
 * shown in a message box. The last test starts without that file and follows what is said about
 * the set-up instead.
 */
#include "config/settings_check.h"

#include <gtest/gtest.h>

#include <regex>

#include "config/configuration_file.h"
#include "config/defaults.h"
#include "platform/fakes/fake_platform.h"

namespace velnor {
namespace {

/// The file a first run writes for TerMail 3, with the folders it names.
class SettingsCheckTest : public ::testing::Test {
 protected:
  SettingsCheckTest() {
    RunContext first(fp.platform);
    ApplyFirstRunDefaults(first.settings, kTerMail3);
    LoadDefaultRejects(first.rejects);
    for (const std::string& line : ConfigurationLines(first)) good += line + "\r\n";
    // Without these, ListFolders would call the folders missing and the good file would raise
    // words; the tagline file below does the same for NoteTagFile.
    for (const char* folder : {"/TERMINAT/TERMAIL/TMNICE", "VELNOR2"}) fp.fs.MakeDir(folder);
    fp.fs.Put("VELNOR2\\TAGLINES", "The file's first line is never offered\r\nA tagline\r\n");
  }

  /// The report on `cfg`, which the check must leave as it is.
  SettingsCheck Check(const std::string& cfg) {
    // The context is made after the file is in place, and new for each call, so settings from an
    // earlier check cannot linger.
    fp.fs.Put("VELNOR.CFG", cfg);
    RunContext ctx(fp.platform);
    SettingsCheck check = CheckSettings(ctx);
    EXPECT_EQ(fp.fs.Get("VELNOR.CFG"), cfg);
    EXPECT_TRUE(fp.fs.log.empty());
    EXPECT_TRUE(fp.kit.reported.empty()) << "no message box";
    return check;
  }

  /// The good file with one line replaced (or removed, with "").
  std::string With(const std::string& key, const std::string& line) {
    // The key must stand at the start of the text or after a line feed, so Margin does not touch
    // TemplateMargin; $1 puts that line feed back. A key the file does not hold, such as Charset
    // at its default, changes nothing, which is why such lines are appended instead. The new line
    // must have no dollar sign, as it becomes part of the format.
    return std::regex_replace(good, std::regex("(^|\n)" + key + ": [^\r]*\r\n"),
                              line.empty() ? "$1" : "$1" + line + "\r\n");
  }

  static std::string Text(const SettingsCheck& check) {
    std::string all;
    for (const std::string& line : check.lines) all += line + "\n";
    return all;
  }

  // GoogleTest makes a new fixture for each test, so files put and commands taken away here do not
  // reach the next one.
  platform::FakePlatform fp;
  std::string good;
};

// Charset shows CP437 although the first-run file leaves it out, and the 9 default patterns take
// slots 0 to 8 of 16.
TEST_F(SettingsCheckTest, AFirstRunFileIsWorthNoWordAndIsListed) {
  SettingsCheck check = Check(good);
  EXPECT_FALSE(check.worth_a_word) << Text(check);
  const std::string text = Text(check);
  for (const char* shown :
       {"  Margin          72\n", "  SearchDir       VELNOR2\\\n", "  PostScan        Yes\n",
        "  Charset         CP437\n", "Reject patterns, slots 0 to 15:\n", "  1     \"* ORIGIN:\"\n",
        "  slots 9 to 15 are free\n", "Nothing worth a word.\n"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // The same file with lines ended by a lone CR reads the same.
  std::string cr_only = std::regex_replace(good, std::regex("\r\n"), "\r");
  EXPECT_EQ(Text(Check(cr_only)), text);
}

TEST_F(SettingsCheckTest, BrokenFilesAreWorthAWordThatSaysWhy) {
  std::string full;
  // Seventeen lines on top of the 9 defaults make 26 for 16 slots: R0 to R6 take slots 9 to 15 and
  // the other 10 are dropped.
  for (int i = 0; i < 17; ++i) full += "Reject: R" + std::to_string(i) + "\r\n";
  const struct {
    std::string cfg;
    const char* word;
  } cases[] = {
      {With("Phazer", ""),
       "Phazer is missing, so it is 0: every quoted line with a blank in it is left out"},
      {With("Phazer", "Phazer: 0"), "Phazer 0: every quoted line with a blank in it is left out"},
      {With("Margin", "Margin: 5"), "Margin 5: too small to wrap quoted text"},
      {With("TemplateMargin", ""), "TemplateMargin is missing, so it is 0: too small to wrap"},
      {With("LookLevel", "LookLevel: -1"), "LookLevel -1: quote marks in the answered text"},
      {With("MaxQuote", ""), "MaxQuote is missing, so it is 0: the check of the share"},
      {With("TerMailFile", "TerMailFile:"), "TerMailFile is missing, so it is empty: no reply"},
      {With("TerMailFile", "TerMailFile: "), "TerMailFile is empty: no reply to read"},
      {With("OldFile", ""), "OldFile is missing, so it is empty: the backup has no name"},
      {With("NoBackup", ""), "NoBackup is missing, so it is No"},
      {With("Margin", "Magin: 72"), "line 1: \"Magin: 72\" sets nothing: its first word is no"},
      {With("Margin", "Margin:72"), "line 1: \"Margin:72\" sets nothing: a key is followed"},
      {With("Margin", " Margin: 72"), "line 1: \" Margin: 72\" sets nothing"},
      {With("MaxQuote", "MaxQuote: fifty"),
       "\"MaxQuote: fifty\" is not wholly a number from "
       "-32768 to 32767: 0 is used"},
      {With("Margin", "Margin: 72 chars"), "\"Margin: 72 chars\" is not wholly a number"},
      {With("Margin", "Margin: 99999"),
       "99999\" is not wholly a number from -32768 to 32767: "
       "32767 is used"},
      {With("ForceBlank", "ForceBlank: Y"), "\"ForceBlank: Y\" is taken as No"},
      {good + "Margin: 60\r\n", "\"Margin: 60\" gives a key again: this later line wins"},
      {good + full,
       "this Reject line fills the list, so a run shows \"Too Many reject lines!\"; "
       "10 later Reject lines are dropped"},
      {good + "RejectSpace: 20\r\n",
       "line 36: \"RejectSpace: 20\" discards the 9 Reject patterns before it: put it before "
       "the Reject lines"},
      {good + full + "RejectSpace: 20\r\n", "discards the 16 Reject patterns before it"},
      {good + "Reject:  \r\nReject: X\r\n", "Reject slot 9 is empty"},
      {good + "Reject: \" ORIGIN\"\r\n", "Reject slot 9 \" ORIGIN\" begins with a blank"},
      {With("SearchDir", "SearchDir: MISSING"), "SearchDir \"MISSING\\\" is no folder here"},
      {With("TmNiceLocation", "TmNiceLocation: D:\\NONE"),
       "TmNiceLocation \"D:\\NONE\" is no folder here (\"/NONE\")"},
      {With("Margin", "Margin:\t72"),
       "line 1: \"Margin:\t72\" sets nothing: a tab follows the key, where only a blank parts"},
      {With("Margin", "margin\t 72"), "line 1: \"margin\t 72\" sets nothing: a tab follows"},
      {good + "Reject: \"--- \r\n",
       "line 36: \"Reject: \"--- \" has a quote at one end only: the pattern keeps it"},
      {good + "Reject: X\"\r\n", "\"Reject: X\"\" has a quote at one end only"},
      {good + "Reject: \"\r\n", "\"Reject: \"\" has a quote at one end only"},
      {With("Margin", "Margin: 256"),
       "Margin 256: beyond 255: quoted text is wrapped wider than any terminal line"},
      {With("TemplateMargin", "TemplateMargin: 300"), "TemplateMargin 300: beyond 255"},
      {With("DefaultTagFile", "DefaultTagFile: TAGLINE"),
       "DefaultTagFile TAGLINE: VELNOR2\\TAGLINE is not there (there is VELNOR2\\TAGLINES), so a "
       "#TAGLINE without a name finds no taglines"},
      {With("DefaultTagFile", "DefaultTagFile: TAGS"),
       "DefaultTagFile TAGS: VELNOR2\\TAGS is not there, so"},
      {good + "SearchDir: ELSEWHERE\r\n",
       "DefaultTagFile TAGLINES: ELSEWHERE\\TAGLINES is not there, so"},
      {good + "DosDrives: C=/dosc;X;D=\r\n",
       "DosDrives \"X\" is not LETTER=FOLDER, so it maps nothing"},
      {good + "DosDrives: C=/dosc\r\n", "DosDrives maps C: to \"/dosc\", which is no folder here"},
      {good + "Charset: UTF-16\r\n",
       "Charset UTF-16: no character set a reply can be written in, so replies are written in "
       "CP437"},
      {good + "Charset: \r\n", "Charset is empty: no character set"},
  };
  for (const auto& c : cases) {
    SettingsCheck check = Check(c.cfg);
    EXPECT_TRUE(check.worth_a_word) << c.word;
    // A search and not a comparison, as one change can raise several words: with SearchDir:
    // MISSING the tagline file is not found either.
    EXPECT_NE(Text(check).find(c.word), std::string::npos) << c.word << "\n" << Text(check);
  }
}

// Where the names lead on this machine: the drive letters, the folders, the
// companions; a setting that needs tmnice where it is not on PATH.
TEST_F(SettingsCheckTest, ShowsWhereTheNamesLeadOnThisMachine) {
  // C: leads to /dosc here, so the TmNice folder must be there too, beside the one the fixture
  // made under the root.
  fp.fs.MakeDir("/dosc/TERMINAT/TERMAIL/TMNICE");
  std::string cfg = good + "DosDrives: C=/dosc;E=/e\r\n";
  fp.fs.MakeDir("/e");
  SettingsCheck check = Check(cfg);
  EXPECT_FALSE(check.worth_a_word) << Text(check);
  for (const char* shown : {
           "  DosDrives       C=/dosc;E=/e\n",
           "DOS drive letters (DosDrives); any other letter is dropped:\n  C:    /dosc\n  E:    "
           "/e\n",
           "Folders on this machine:\n  SearchDir       /VELNOR2\n"
           "  TmNiceLocation  /dosc/TERMINAT/TERMAIL/TMNICE\n"
           "  TerMailLocation /dosc/TERMINAT/TERMAIL\n",
           "Companions on PATH:\n  tmnice          /usr/bin/tmnice\n",
       })
    EXPECT_NE(Text(check).find(shown), std::string::npos) << shown << "\n" << Text(check);

  // The variable maps the letters instead.
  fp.fs.Put("VELNOR.CFG", cfg);
  RunContext ctx(fp.platform);
  ctx.dos_drives_variable = "C=/";
  check = CheckSettings(ctx);
  // The text runs from C: straight to Folders, which shows that E: from the setting is not merged
  // in.
  EXPECT_NE(Text(check).find("DOS drive letters (VELNOR2_DOSDRIVES, over DosDrives); any other "
                             "letter is dropped:\n  C:    /\nFolders"),
            std::string::npos)
      << Text(check);
  EXPECT_NE(Text(check).find("  TmNiceLocation  /TERMINAT/TERMAIL/TMNICE\n"), std::string::npos);

  // Both are gone, but only tmnice is asked for by a setting, so pkzip is merely listed.
  fp.shell.missing = {"tmnice", "pkzip"};
  check = Check(good);
  EXPECT_NE(Text(check).find("  pkzip           (not found: no zipped attachments)\n"),
            std::string::npos)
      << Text(check);
  EXPECT_NE(Text(check).find("  tmnice is not on PATH, while TmNiceLocation and NoRunTmNice ask "
                             "for it"),
            std::string::npos)
      << Text(check);
  // Without a TmNice step nothing needs it.
  EXPECT_FALSE(Check(std::regex_replace(good, std::regex("NoRunTmNice: No"), "NoRunTmNice: Yes"))
                   .worth_a_word);
}

// A value set on purpose that only switches a step off is no word worth.
TEST_F(SettingsCheckTest, StepsSwitchedOffOnPurposeAreNoWordWorth) {
  // Both values have a concern without the always mark, and both keys are present, so neither
  // raises a word.
  std::string cfg = With("MaxQuote", "MaxQuote: 0");
  cfg = std::regex_replace(cfg, std::regex("PostScan: Yes"), "PostScan: No");
  SettingsCheck check = Check(cfg);
  EXPECT_FALSE(check.worth_a_word) << Text(check);
}

TEST_F(SettingsCheckTest, WithoutAFileItTellsWhatARunWouldDoAndWritesNothing) {
  RunContext ctx(fp.platform);
  SettingsCheck check = CheckSettings(ctx);
  EXPECT_TRUE(check.worth_a_word);
  EXPECT_NE(Text(check).find("There is no VELNOR.CFG in /.\nA run would start the first-run "
                             "set-up"),
            std::string::npos)
      << Text(check);
  EXPECT_NE(Text(check).find("There is no TM.EXE here that a run can read either"),
            std::string::npos);
  // Only the size counts: 100001 bytes of filler choose the TerMail 3 defaults. The same context
  // serves the calls that follow, as the file is looked for anew each time.
  fp.fs.Put("TM.EXE", std::string(100001, 'x'));
  EXPECT_NE(Text(CheckSettings(ctx))
                .find("TM.EXE has 100001 bytes, so it would take the "
                      "TerMail 3 defaults."),
            std::string::npos);
  // One that cannot be read ends the run as a missing one does.
  fp.fs.Break("TM.EXE");
  EXPECT_NE(Text(CheckSettings(ctx)).find("There is no TM.EXE here that a run can read either"),
            std::string::npos);
  // Has to be asked before the Put below makes the file.
  EXPECT_FALSE(fp.fs.Exists("VELNOR.CFG"));
  EXPECT_TRUE(fp.fs.log.empty());
  EXPECT_TRUE(fp.kit.reported.empty());

  // The file exists but cannot be opened, so the report must give the reason and not claim that it
  // is missing; TM.EXE is still broken at this point.
  fp.fs.Put("VELNOR.CFG", "Margin: 60\r\n");
  fp.fs.Break("VELNOR.CFG");
  EXPECT_NE(Text(CheckSettings(ctx))
                .find("VELNOR.CFG in / cannot be read: Permission denied.\nA run would start the "
                      "first-run set-up, leave VELNOR.CFG as it is"),
            std::string::npos)
      << Text(CheckSettings(ctx));
}

}  // namespace
}  // namespace velnor
