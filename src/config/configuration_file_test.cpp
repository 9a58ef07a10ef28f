/*
 * Checks the configuration reader and writer against a fake platform: a test puts the text of
 * VELNOR.CFG into the fake file system, reads it, and looks at the settings, the reject list and
 * the message lines the fake screen recorded. The writer is checked both against an exact expected
 * text and by reading its output back. Settings, rejects and recorded messages live in the fixture
 * and carry over from one Read to the next within a test, so tests that read repeatedly clear what
 * they need fresh.
 */
#include "config/configuration_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/defaults.h"
#include "platform/fakes/fake_platform.h"
#include "platform/keyboard.h"

namespace velnor {
namespace {

class ConfigurationFile : public ::testing::Test {
 protected:
  // Replaces the file and reads it, expecting that the run goes on (no RunEnd). Nothing is reset
  // first: keys absent from the new text keep their values, and Reject lines overwrite the list
  // from index 0.
  void Read(const std::string& text) {
    fp.fs.Put("VELNOR.CFG", text);
    EXPECT_FALSE(ReadConfiguration(ctx));
  }
  // Counts boxes by their title, since every line of a box is recorded as an entry of its own.
  int BoxesShown() const {
    return static_cast<int>(
        std::count(fp.kit.reported.begin(), fp.kit.reported.end(), "Too Many reject lines!"));
  }
  // An empty Reject value takes a slot but is not counted here.
  int StoredRejects() const {
    int n = 0;
    for (const auto& e : ctx.rejects.entries()) n += !e.empty();
    return n;
  }

  // Must stay declared before ctx, which is built from its platform and has to be destroyed first.
  platform::FakePlatform fp;
  RunContext ctx{fp.platform};
};

TEST_F(ConfigurationFile, MarginLineForms) {
  const struct {
    const char* line;
    int margin;
  } cases[] = {
      {"margin:   60   ", 60},  // any case, colon, blanks around the value
      {"Margin 60", 60},        // no colon
      {"Margin:60", 0},         // no blank: not a setting
      {" Margin: 60", 0},       // leading blank: empty key
      {"Margin: 72.5", 72},    {"Margin: 73.5", 74},
      {"Margin: wide", 0},     {"Margin:: 60", 0},  // only one colon is dropped
  };
  for (const auto& c : cases) {
    // Without this reset, a line that is ignored would show the margin of the row before instead
    // of 0.
    ctx.settings = Settings{};
    Read(std::string(c.line) + "\r\n");
    EXPECT_EQ(ctx.settings.Margin, c.margin) << c.line;
  }
}

TEST_F(ConfigurationFile, TextsInCapitalsFlagsOnlyForYesLastKeyWins) {
  Read(
      "TerMailFile: c:\\mail\\tm.msg\r\n"
      "ForceBlank: yes\r\n"
      "NoBackup: Y\r\n"
      "PreScan: TRUE\r\n"
      "PostScan: Yes\n"  // a lone LF ends a line too
      "ChompLong:\r\n"
      "TagId: ab\tcd \r\n"  // tabs stay, blanks go
      "MaxQuote: 40\r\n"
      "MaxQuote: none\r\n"
      "DefaultTagLineFile: mytags\r\n"
      "' Margin: 10\r\n"
      "Colour: blue");  // unknown key, last line without an ending
  const Settings& s = ctx.settings;
  EXPECT_EQ(s.TerMailFile, "C:\\MAIL\\TM.MSG");
  EXPECT_TRUE(s.ForceBlank);
  EXPECT_FALSE(s.NoBackup);
  EXPECT_FALSE(s.PreScan);
  EXPECT_TRUE(s.PostScan);
  EXPECT_FALSE(s.ChompLong);
  EXPECT_EQ(s.TagId, "AB\tCD");
  // The later line wins even though "none" is no number: it reads as 0 and replaces the 40.
  EXPECT_EQ(s.MaxQuote, 0);
  // DefaultTagLineFile is a second name for this same setting.
  EXPECT_EQ(s.DefaultTagFile, "MYTAGS");
  // The key ends at the first blank, so that line's key is the lone single quote, which matches no
  // setting.
  EXPECT_EQ(s.Margin, 0);
  // Absent keys stay as they were, not at the first-run values.
  EXPECT_EQ(s.TemplateMargin, 0);
  EXPECT_EQ(s.OldFile, "");
  EXPECT_FALSE(s.SingleArrow);
}

// The empty row still has the blank after the colon, so it counts as a setting with an empty
// value, and the backslash is added to nothing.
TEST_F(ConfigurationFile, SearchDirAlwaysEndsWithBackslash) {
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {{"velnor2", "VELNOR2\\"}, {"VELNOR2\\", "VELNOR2\\"}, {"", "\\"}};
  for (const auto& c : cases) {
    Read(std::string("SearchDir: ") + c.value + "\r\n");
    EXPECT_EQ(ctx.settings.SearchDir, c.expected) << c.value;
  }
}

TEST_F(ConfigurationFile, RejectValues) {
  Read(
      "Reject: \" Origin \"\r\n"    // quotes keep the blanks
      "Reject: \"Origin\r\n"        // no closing quote: kept as it is
      "Reject: \"\r\n"              // a single double quote
      "Reject: \r\n"                // empty: takes a slot, matches nothing
      "Reject: say \"hi\" now\r\n"  // inner quotes stay
      "Reject: \"\"\r\n");          // two quotes: the empty pattern
  EXPECT_EQ(ctx.rejects[0], " ORIGIN ");
  EXPECT_EQ(ctx.rejects[1], "\"ORIGIN");
  EXPECT_EQ(ctx.rejects[2], "\"");
  EXPECT_EQ(ctx.rejects[3], "");
  // Landing at index 4 shows that the empty value before it really used up index 3.
  EXPECT_EQ(ctx.rejects[4], "SAY \"HI\" NOW");
  EXPECT_EQ(ctx.rejects[5], "");
  EXPECT_EQ(BoxesShown(), 0);
}

// Numbering starts at 1 while the list starts at 0, so value n is expected at index n - 1: R21 at
// index 20.
std::string RejectLines(int n, const std::string& stem = "R") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "Reject: " + stem + std::to_string(i) + "\r\n";
  return text;
}

// The list holds indexes 0 to 15. The 16th value moves the fill index to 16, past the highest, and
// that shows the box at once, before any line has been dropped.
TEST_F(ConfigurationFile, FullListShowsTheBoxOnceAndDropsTheRest) {
  ctx.colours.WindowColour = 9;
  Read(RejectLines(16));
  EXPECT_EQ(StoredRejects(), 16);
  EXPECT_EQ(BoxesShown(), 1);
  const std::vector<std::string> box = {
      "Too Many reject lines!", "There is sufficient space for 15 reject lines", "",
      "If you would like more, then please read about the RejectSpace verb ",
      "in the documentation."};
  EXPECT_EQ(fp.kit.reported, box);
  ASSERT_EQ(fp.kit.opened.size(), 1u);
  EXPECT_EQ(fp.kit.opened[0].top, 12);  // five lines centred on row 15
  EXPECT_EQ(fp.kit.opened[0].left + fp.kit.opened[0].width / 2, 40);
  EXPECT_EQ(fp.kit.opened[0].colour, 9);

  fp.kit.reported.clear();
  // Each read starts filling at index 0 again, so X1 to X16 replace the earlier values. X17 and
  // X18 find the fill index negative and are dropped without a second box.
  Read(RejectLines(18, "X"));
  EXPECT_EQ(ctx.rejects[15], "X16");
  EXPECT_EQ(BoxesShown(), 1);
}

TEST_F(ConfigurationFile, RejectSpaceRecreatesTheList) {
  // RejectSpace resizes the list and sets the fill index back to 0, so R1 takes index 0 where
  // BEFORE1 had been. The 21st value then fills index 20 and brings up the box.
  Read(RejectLines(3, "BEFORE") + "RejectSpace: 20\r\n" + RejectLines(21));
  EXPECT_EQ(ctx.rejects.highest(), 20);
  EXPECT_EQ(ctx.rejects[0], "R1");
  EXPECT_EQ(ctx.rejects[20], "R21");
  EXPECT_EQ(StoredRejects(), 21);
  ASSERT_EQ(BoxesShown(), 1);
  EXPECT_EQ(fp.kit.reported[1], "There is sufficient space for 20 reject lines");

  // A RejectSpace line after a full list makes room again.
  fp.kit.reported.clear();
  Read(RejectLines(17) + "RejectSpace: 1\r\nReject: A\r\n");
  EXPECT_EQ(ctx.rejects.highest(), 1);
  EXPECT_EQ(ctx.rejects[0], "A");
}

TEST_F(ConfigurationFile, NegativeRejectSpaceCountsAsZero) {
  // The size -3 leaves the single index 0. ONE fills it and shows the box; TWO is dropped.
  Read("RejectSpace: -3\r\nReject: ONE\r\nReject: TWO\r\n");
  EXPECT_EQ(ctx.rejects.highest(), 0);
  EXPECT_EQ(ctx.rejects[0], "ONE");
  ASSERT_EQ(BoxesShown(), 1);
  EXPECT_EQ(fp.kit.reported[1], "There is sufficient space for 0 reject lines");
}

TEST_F(ConfigurationFile, BytesThatAreNotTextDoNotHideKeys) {
  std::string text = "Margin: 65\r\n";
  // The explicit length of 11 keeps the two zero bytes in the text; without it the string would
  // end after "Junk". The 16 below does the same for the zero byte between a and b.
  text += std::string("Junk\0\0 \xB0\xB1\xDB\xFF", 11) + "\r\n";
  text += "TagId: \xE0\x82t\xE9\r\n";  // CP437 letters are not upper-cased
  text += "Reject: " + std::string(200000, 'x') + "\r\n";
  text += std::string("TerMailFile: a\0b", 16) + "\r\n";
  text += "Phazer: 3";
  Read(text);
  EXPECT_EQ(ctx.settings.Margin, 65);
  EXPECT_EQ(ctx.settings.TagId, "\xE0\x82T\xE9");
  // The whole value must arrive: a reader with a fixed line length would cut it or take its tail
  // for another line.
  EXPECT_EQ(ctx.rejects[0].size(), 200000u);
  EXPECT_EQ(ctx.settings.TerMailFile, std::string("A\0B", 3));
  EXPECT_EQ(ctx.settings.Phazer, 3);
}

// The reader takes the lowest free file number, so it does not disturb numbers 1 and 2 while
// reading, but it ends with CloseAll, which closes them too.
TEST_F(ConfigurationFile, ReadingClosesEveryOpenFile) {
  fp.fs.Put("TM.MSG", "x\r\n");
  ASSERT_TRUE(ctx.files.OpenRead(1, "TM.MSG"));
  ASSERT_TRUE(ctx.files.OpenWrite(2, "temp2"));
  Read("Margin: 70\r\n");
  EXPECT_FALSE(ctx.files.IsOpen(1));
  EXPECT_FALSE(ctx.files.IsOpen(2));
  EXPECT_FALSE(ctx.files.failure());
}

TEST_F(ConfigurationFile, MissingFileHandsOverToTheFirstRunSetUp) {
  fp.fs.Put("TM.EXE", std::string(100001, 'x'));
  fp.kit.keys = {platform::kDown, platform::kEnter};  // "Save Config?" No
  EXPECT_FALSE(ReadConfiguration(ctx));
  EXPECT_EQ(ctx.settings.TerMailFile, "TM.MSG");
  EXPECT_EQ(ctx.settings.NoRejectFile, "TM.NRJ");
  EXPECT_EQ(ctx.settings.Margin, 72);
  // Still in mixed case because the defaults go straight into the list; the reader would have
  // turned them into capitals.
  EXPECT_EQ(ctx.rejects[1], "* Origin:");
  EXPECT_FALSE(fp.fs.Exists("VELNOR.CFG"));
}

// The expected file byte for byte, so the order of the lines counts as well as their values. A
// change to a default, to the order of the setting table or to the writer's comment lines has to
// be made here too.
constexpr const char* kFirstRunFile =
    "Margin: 72\r\n"
    "Phazer: 4\r\n"
    "TemplateMargin: 72\r\n"
    "TmNiceLocation: C:\\TERMINAT\\TERMAIL\\TMNICE\r\n"
    "TerMailLocation: C:\\TERMINAT\\TERMAIL\r\n"
    "TerMailFile: TM.MSG\r\n"
    "TmNiceFile: TMAIL.MSG\r\n"
    "OldFile: TM.BAK\r\n"
    "NoRejectFile: TM.NRJ\r\n"
    "TagId: VN2\r\n"
    "DefaultTagFile: TAGLINES\r\n"
    "SearchDir: VELNOR2\\\r\n"
    "LookLevel: 5\r\n"
    "MaxQuote: 50\r\n"
    "' Below are YES/NO settings\r\n"
    "SingleArrow: No\r\n"
    "ForceLeft: No\r\n"
    "ForceBlank: Yes\r\n"
    "ChompLong: No\r\n"
    "NoTmNice: No\r\n"
    "NoRunTmNice: No\r\n"
    "NoStuff: No\r\n"
    "NoBackup: No\r\n"
    "PreScan: Yes\r\n"
    "PostScan: Yes\r\n"
    "' And here begin the Reject Lines\r\n"
    "Reject: @\r\n"
    "Reject: * Origin:\r\n"
    "Reject: - Origin:\r\n"
    "Reject: SEEN!BY\r\n"
    "Reject: -!-\r\n"
    "Reject: ...\r\n"
    "Reject: .!.\r\n"
    "Reject: ___\r\n"
    "Reject: -=>\r\n";

// The drive folders are the host's names, so they keep their case; the
// variable maps the letters in place of the setting when it is set.
TEST_F(ConfigurationFile, DosDrivesMapTheLettersUnlessTheVariableDoes) {
  // The current folder decides what a relative drive folder means: drive_d becomes /mail/drive_d
  // in the first row.
  fp.fs.MakeDir("/mail");
  fp.fs.ChangeDir("/mail", nullptr);
  fp.fs.Put("/home/user/Dos C/TERMINAT/tm.msg", "on C:\r\n");
  fp.fs.Put("/other/TERMINAT/TM.MSG", "on the other C:\r\n");
  const struct {
    const char* variable;
    const char* mapping;
    const char* reply;
  } cases[] = {
      {"", "C=/home/user/Dos C;D=/mail/drive_d", "on C:\r\n"},
      {"C=/other", "C=/other", "on the other C:\r\n"},
  };
  for (const auto& c : cases) {
    ctx.dos_drives_variable = c.variable;
    Read("DosDrives:  c=~/Dos C; D=drive_d  \r\nTerMailFile: C:\\TERMINAT\\TM.MSG\r\n");
    // Holds in both rows: the variable replaces the mapping in force but leaves the setting as the
    // file gave it, with just its outer blanks trimmed.
    EXPECT_EQ(ctx.settings.DosDrives, "c=~/Dos C; D=drive_d");
    EXPECT_EQ(fp.fs.Drives().Text(), c.mapping);
    // The name was stored in capitals, yet it has to reach the lower-case tm.msg under the mapped
    // folder.
    EXPECT_EQ(fp.fs.Get(ctx.settings.TerMailFile), c.reply);
  }
  // Written only where it maps a letter, so that a first run's file is as
  // it always was.
  EXPECT_EQ(ConfigurationLines(ctx)[14], "DosDrives: c=~/Dos C; D=drive_d");
  ctx.settings.DosDrives.clear();
  EXPECT_EQ(ConfigurationLines(ctx)[14], "' Below are YES/NO settings");
}

TEST_F(ConfigurationFile, WritesTheFirstRunFileAndReadsItBack) {
  ApplyFirstRunDefaults(ctx.settings, kTerMail3);
  LoadDefaultRejects(ctx.rejects);
  std::string err;
  ASSERT_TRUE(WriteConfiguration(ctx, &err)) << err;
  EXPECT_EQ(fp.fs.Get("VELNOR.CFG"), kFirstRunFile);

  // A second platform and context make sure that what is compared below came from the file and not
  // from state left in ctx.
  platform::FakePlatform fresh;
  RunContext back(fresh.platform);
  fresh.fs.Put("VELNOR.CFG", fp.fs.Get("VELNOR.CFG"));
  EXPECT_FALSE(ReadConfiguration(back));
  // Equality holds because the default texts are in capitals already and SearchDir ends with a
  // backslash.
  EXPECT_EQ(back.settings, ctx.settings);
  EXPECT_EQ(back.rejects[1], "* ORIGIN:");  // texts come back in capitals
  EXPECT_EQ(back.rejects[3], "SEEN!BY");
  EXPECT_EQ(back.rejects[9], "");
}

// Numbers and texts differ from field to field, so two of them exchanged would show. Texts the
// reader capitalises are given in capitals and the folder with its final backslash, since
// otherwise the reader would change them.
TEST_F(ConfigurationFile, EveryFieldSurvivesWritingAndReading) {
  // The drive folders are the host's, so they keep their case.
  Settings all{11,      12,     13,   "TN", "TL",
               "TF",    "NF",   "OF", "NR", "ID",
               "DT",    "SD\\", 14,   15,   true,
               true,    true,   true, true, true,
               true,    true,   true, true, "C=~/Dos C;d=/mnt/D",
               "KOI8-R"};
  ctx.settings = all;
  ASSERT_TRUE(WriteConfiguration(ctx, nullptr));
  ctx.settings = Settings{};
  Read(fp.fs.Get("VELNOR.CFG"));
  EXPECT_EQ(ctx.settings, all);
}

// The first two patterns are written with an extra pair of quotes, which the reader takes off
// again. A single quote character is written bare, because the reader removes quotes from values
// of at least two characters.
TEST_F(ConfigurationFile, PatternsTheReaderWouldChangeAreWrittenInQuotes) {
  ctx.rejects[0] = " ORIGIN ";
  ctx.rejects[1] = "\"X\"";
  ctx.rejects[2] = "\"";
  ASSERT_TRUE(WriteConfiguration(ctx, nullptr));
  ctx.rejects = RejectList{};
  Read(fp.fs.Get("VELNOR.CFG"));
  EXPECT_EQ(ctx.rejects[0], " ORIGIN ");
  EXPECT_EQ(ctx.rejects[1], "\"X\"");
  EXPECT_EQ(ctx.rejects[2], "\"");
}

TEST_F(ConfigurationFile, WriteFailureNamesTheReason) {
  fp.fs.Break("VELNOR.CFG", "Read-only file system");
  std::string err;
  EXPECT_FALSE(WriteConfiguration(ctx, &err));
  EXPECT_EQ(err, "Read-only file system");
  EXPECT_FALSE(fp.fs.Exists("VELNOR.CFG"));
  // The name is spelled out as StagingName forms it. If that form changes, this line has to
  // follow, or it passes without checking the file actually used.
  EXPECT_FALSE(fp.fs.Exists(".velnor2-new-VELNOR.CFG"));
}

}  // namespace
}  // namespace velnor
