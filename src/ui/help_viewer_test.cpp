/*
 * Drives the viewer with scripted keys and reads back the cells as they stood at each key wait.
 * Wait n shows the screen after the first n keys have acted, so wait 0 is the first drawing. The
 * cases without a terminal check the reported messages and that no window stays open.
 */
#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::kDown;
using platform::kEnd;
using platform::kEsc;
using platform::kHome;
using platform::kPgDn;
using platform::kUp;

std::string NumberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

TEST(HelpViewerTest, ShowsATopicAndScrollsIt) {
  ScreenFixture f;
  f.fp.fs.Put("HELP\\FILENAME.HLP", "Type the name\tof the file.\r\n" + NumberedLines(40));
  f.Keys({kDown, kPgDn, kEnd, kDown, kHome, kUp, kEsc});
  ShowHelp(*f.ctx, 0, "File names", true, "FILENAME");
  ASSERT_EQ(f.log.key_waits, 7);
  // The window at row 3, column 3, 21 by 76, in WindowColour, the title on its frame.
  EXPECT_EQ(f.AtKey(0, 3, 3), (platform::Cell{0xC9, 9}));
  EXPECT_EQ(f.TextAtKey(0, 3, 34, 45), " File names ");
  // "Type the name" is 13 characters, so the tab adds three blanks to reach column 16 of the text.
  EXPECT_EQ(f.TextAtKey(0, 4, 5, 36), "Type the name   of the file.    ");
  EXPECT_EQ(f.TextAtKey(0, 21, 5, 12), "line 17 ");
  // Down goes to index 1, PgDn adds 18, and End stops at 41 - 18 = 23, where a further Down
  // changes nothing. Home returns to 0 and Up stays there.
  struct Step {
    std::size_t wait;
    std::string first_line;
  } steps[] = {{1, "line 1  "}, {2, "line 19 "}, {3, "line 23 "},
               {4, "line 23 "}, {5, "Type the"}, {6, "Type the"}};
  for (const Step& s : steps) EXPECT_EQ(f.TextAtKey(s.wait, 4, 5, 12), s.first_line) << s.wait;
  EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
}

TEST(HelpViewerTest, WithoutATopicListsTheHelpFilesToChooseFrom) {
  ScreenFixture f;
  f.kit->set_help_folder("/usr/share/velnor/help");
  f.fp.fs.Put("/usr/share/velnor/help/pkzip.hlp", "Switches for PKZIP\r\n");
  f.fp.fs.Put("/usr/share/velnor/help/FILENAME.HLP", "File names\r\n");
  f.fp.fs.Put("/usr/share/velnor/help/README.TXT", "not help\r\n");
  // Down moves from FILENAME to pkzip, 13 selects it, and Esc leaves the viewer, whose only wait
  // is number 2.
  f.Keys({kDown, 13, kEsc});
  ShowHelp(*f.ctx, 0, "", false, "FILENAME");
  ASSERT_EQ(f.log.key_waits, 3);
  // Two topics, sorted, in a titled menu.
  std::string menu_rows;
  for (int r = 1; r <= 25; ++r) menu_rows += f.TextAtKey(0, r, 1, 80) + "\n";
  EXPECT_NE(menu_rows.find("Help topics"), std::string::npos);
  EXPECT_LT(menu_rows.find("FILENAME"), menu_rows.find("pkzip"));
  EXPECT_EQ(menu_rows.find("README"), std::string::npos);
  EXPECT_EQ(f.TextAtKey(2, 4, 5, 22), "Switches for PKZIP");
  EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
}

TEST(HelpViewerTest, MissingFilesAreSaidInAMessageBox) {
  struct Case {
    bool direct;
    std::string message;
  } cases[] = {{false, "There are no help files in HELP\\"},
               {true, "Unable to open the help file HELP\\NOPE.HLP"}};
  for (const Case& c : cases) {
    // With no terminal the kit hands the message text to the fixture's callback, which collects it
    // in reported.
    ScreenFixture f(false);
    ShowHelp(*f.ctx, 0, "", c.direct, "NOPE");
    EXPECT_EQ(f.reported, std::vector<std::string>{c.message});
  }
}

TEST(HelpViewerTest, HeadlessLeavesAtOnce) {
  ScreenFixture f(false);
  f.fp.fs.Put("HELP\\A.HLP", NumberedLines(3));
  ShowHelp(*f.ctx, 0, "", false, "");
  EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
}

}  // namespace
}  // namespace velnor
