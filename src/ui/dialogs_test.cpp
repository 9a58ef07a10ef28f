#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "platform/keyboard.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::Cell;

using platform::kDown;
using platform::kEsc;
using platform::kF10;
using platform::kLeft;
using platform::kRight;
using platform::kUp;

TEST(DialogsTest, TitleScreenDrawsTheTitleTheRuleAndTheBackdrop) {
  ScreenFixture f;
  // This text lies to the right of the 24-character title, so drawing the title would not cover
  // it; the default cells expected in columns 25 to 80 show that the screen was cleared.
  f.kit->PrintAt(1, 40, "left over", 0x4F);
  DrawTitleScreen(*f.ctx);
  const std::string title = "Velnor 2, Version 1.11 \xE0";
  EXPECT_EQ(f.Text(1, 1, 24), title);
  for (int c = 1; c <= 24; ++c) EXPECT_EQ(f.At(1, c).attr, 14) << c;
  EXPECT_EQ(f.At(1, 24).ch, 0xE0);
  for (int c = 25; c <= 80; ++c) EXPECT_EQ(f.At(1, c), Cell{}) << c;  // cleared first
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(f.At(2, c), (Cell{0xC4, 1})) << c;
  for (int r = 3; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(f.At(r, c), (Cell{0xB1, 8})) << r << "," << c;
  EXPECT_EQ(f.kit->screen().cursor_row(), 3);
  EXPECT_EQ(f.kit->screen().cursor_column(), 1);
}

// The halving drops the remainder: 3 characters start at 40 - 1 = 39, 4 at 40 - 2 = 38, and a
// single one stays on 40.
TEST(DialogsTest, PrintCentredStartsHalfTheLengthLeftOfTheCentre) {
  struct Case {
    std::string text;
    int start;
  } cases[] = {{"abc", 39}, {"abcd", 38}, {"a", 40}};
  for (const Case& c : cases) {
    ScreenFixture f;
    PrintCentred(*f.ctx, 5, 40, c.text, 0x1E);
    EXPECT_EQ(f.At(5, c.start - 1), Cell{});
    EXPECT_EQ(f.Text(5, c.start, c.start + static_cast<int>(c.text.size()) - 1), c.text);
    EXPECT_EQ(f.At(5, c.start).attr, 0x1E);
  }
}

// Text of a reply in another set shows as its characters: what code page 437
// has as its bytes, the rest as glyphs, a wide one over two cells; centred
// and cut by columns.
TEST(DialogsTest, ReplyTextShowsAsItsCharactersWhateverTheSet) {
  ScreenFixture f;
  f.ctx->charset = text::Charset::kUtf8;
  // "Grüße Юра 中": 12 columns, so it starts 6 left of the centre.
  PrintCentredReplyText(*f.ctx, 5, 40,
                        "Gr\xC3\xBC\xC3\x9F"
                        "e \xD0\xAE\xD1\x80\xD0\xB0 \xE4\xB8\xAD",
                        0x1E);
  EXPECT_EQ(f.At(5, 33), Cell{});
  EXPECT_EQ(f.Text(5, 34, 39),
            "Gr\x81\xE1"
            "e ");
  EXPECT_EQ(f.At(5, 40), (Cell{'?', 0x1E, U'\u042E'}));  // Ю
  EXPECT_EQ(f.At(5, 44), (Cell{'?', 0x1E, U'\u4E2D'}));  // 中, two columns
  EXPECT_EQ(f.At(5, 45), (Cell{' ', 0x1E, platform::kWideTail}));
  EXPECT_EQ(f.At(5, 46), Cell{});
  // The same bytes in a code page 437 reply are its own characters.
  ScreenFixture cp437;
  PrintCentredReplyText(*cp437.ctx, 5, 40, "\xD0\xAE", 0x1E);
  EXPECT_EQ(cp437.Text(5, 39, 40), "\xD0\xAE");
  EXPECT_EQ(cp437.At(5, 39).glyph, 0u);
  // Written over, a cell is a byte of code page 437 again.
  f.kit->PrintAt(5, 40, "x", -1);
  EXPECT_EQ(f.At(5, 40), (Cell{'x', 0x1E}));
}

TEST(DialogsTest, AMenuOfReplyTextIsLaidOutByColumns) {
  ScreenFixture f;
  f.ctx->charset = text::Charset::kKoi8R;
  f.Keys({platform::kEnter});
  int count = 0;
  // "Привет" in KOI8-R: six characters, six columns.
  const std::vector<std::string> choices = {"", "\xF0\xD2\xC9\xD7\xC5\xD4", "ab"};
  EXPECT_EQ(ChooseFromMenu(*f.ctx, choices, 5, 10, "", "", count, true), 1);
  // A frame six columns wide inside, and the glyphs centred in it.
  EXPECT_EQ(f.AtKey(0, 5, 10).ch, 0xC9);
  EXPECT_EQ(f.AtKey(0, 5, 19).ch, 0xBB);
  EXPECT_EQ(f.AtKey(0, 6, 12),
            (Cell{'?', static_cast<unsigned char>(f.ctx->colours.HighlightColour), U'\u041F'}));
  EXPECT_EQ(f.AtKey(0, 6, 17).glyph, U'\u0442');
}

TEST(DialogsTest, CaptionWindowFramesTheTextWithOneBlankOnEachSide) {
  ScreenFixture f;
  DrawTitleScreen(*f.ctx);
  Window caption = OpenCaptionWindow(*f.ctx, 6, 40, "0123456789", 11);
  EXPECT_EQ(f.At(5, 32), (Cell{0xB1, 8}));
  EXPECT_EQ(f.Text(5, 33, 46), "\xDA" + std::string(12, '\xC4') + "\xBF");
  EXPECT_EQ(f.Text(6, 33, 46), "\xB3 0123456789 \xB3");
  EXPECT_EQ(f.Text(7, 33, 46), "\xC0" + std::string(12, '\xC4') + "\xD9");
  EXPECT_EQ(f.At(6, 35), (Cell{'0', 11}));
  // Shadow to the right and below.
  EXPECT_EQ(f.At(6, 47), (Cell{0xB1, 0}));
  EXPECT_EQ(f.At(8, 46), (Cell{0xB1, 0}));
  EXPECT_EQ(f.At(5, 47), (Cell{0xB1, 8}));
  // It stays open until the caller closes it.
  EXPECT_EQ(f.kit->screen().OpenWindows(), 1);
  caption.Close();
  EXPECT_EQ(f.At(6, 40), (Cell{0xB1, 8}));
}

TEST(DialogsTest, CaptionWiderThanTheScreenIsWrappedOntoItAndPutBack) {
  ScreenFixture f;
  DrawTitleScreen(*f.ctx);
  const std::string name(60, 'N');
  Window caption =
      OpenCaptionWindow(*f.ctx, 6, 40, "File " + name + " does not appear to exist!", 11);
  EXPECT_EQ(f.At(5, 1).ch, 0xDA);
  EXPECT_EQ(f.Text(6, 2, 77), " File " + name + " does not ");
  EXPECT_EQ(f.Text(7, 32, 47), "appear to exist!");
  EXPECT_EQ(f.At(8, 1).ch, 0xC0);
  caption.Close();
  for (int r = 5; r <= 9; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(f.At(r, c), (Cell{0xB1, 8})) << r << "," << c;
}

TEST(DialogsTest, MessageBoxLayoutAndWaitForOneKey) {
  ScreenFixture f;
  DrawTitleScreen(*f.ctx);
  // Kept for the comparison at the end: the box must put back what its frame, its shadow and the
  // prompt covered.
  const platform::Cells title = f.kit->screen().cells();
  f.Keys({'x', 'y'});  // typed ahead: discarded, then one key is awaited
  ShowMessage(*f.ctx, {"123456789012345678901"}, 8, 40, 12);
  ASSERT_EQ(f.log.key_waits, 1);
  // Window at row 7, column 28, 3 rows by 25 columns; the line at row 8, column 30.
  EXPECT_EQ(f.AtKey(0, 7, 28).ch, 0xDA);
  EXPECT_EQ(f.AtKey(0, 7, 52).ch, 0xBF);
  EXPECT_EQ(f.AtKey(0, 9, 28).ch, 0xC0);
  EXPECT_EQ(f.AtKey(0, 9, 52).ch, 0xD9);
  EXPECT_EQ(f.AtKey(0, 7, 27).ch, 0xB1);
  EXPECT_EQ(f.AtKey(0, 6, 28).ch, 0xB1);
  EXPECT_EQ(f.TextAtKey(0, 8, 28, 52), "\xB3 123456789012345678901 \xB3");
  EXPECT_EQ(f.AtKey(0, 8, 30), (Cell{'1', 12}));
  EXPECT_NE(f.log.bottom_rows_at_key[0].find("Press a key"), std::string::npos);
  EXPECT_EQ(f.log.beeps, 1);
  EXPECT_EQ(f.log.discards, 1);
  EXPECT_EQ(f.kit->screen().cells(), title);  // closed, the bottom row back
  EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
}

TEST(DialogsTest, MessageBoxLeftColumnRoundsHalvesToEven) {
  struct Case {
    std::vector<std::string> lines;
    int centre_row, left, top;
    std::vector<int> line_columns;
  } cases[] = {
      {{std::string(21, 'a')}, 8, 28, 7, {30}},
      {{std::string(23, 'a')}, 8, 26, 7, {29}},
      {{std::string(22, 'a')}, 8, 27, 7, {29}},
      {{"Could you please be in the subdirectory holding TM.EXE",
        "prior to attempting to make a new config?"},
       6,
       11,
       4,
       {13, 20}},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    ShowMessage(*f.ctx, c.lines, c.centre_row, 40, 9);
    int n = static_cast<int>(c.lines.size());
    EXPECT_EQ(f.AtKey(0, c.top, c.left).ch, 0xDA) << c.lines[0];
    EXPECT_EQ(f.AtKey(0, c.top + n + 1, c.left).ch, 0xC0) << c.lines[0];
    for (int i = 0; i < n; ++i) {
      // The first text row is the centre row less half the line count: two lines around row 6
      // start at 6 - 1 = 5, and the top of the frame is the row above.
      int row = c.centre_row - n / 2 + i;
      int column = c.line_columns[static_cast<std::size_t>(i)];
      EXPECT_EQ(f.TextAtKey(0, row, column, column + static_cast<int>(c.lines[i].size()) - 1),
                c.lines[i]);
      EXPECT_EQ(f.AtKey(0, row, column - 1).ch, ' ');
    }
  }
}

TEST(DialogsTest, MessageBoxShowsEveryLineItIsGiven) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 9; ++i) lines.push_back("line " + std::to_string(i));
  ScreenFixture f;
  ShowMessage(*f.ctx, lines, 12, 40, 9);
  // Nine lines from row 8 (12 - 9 div 2) in a frame of rows 7 to 17.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.TextAtKey(0, 8 + i, 37, 42), lines[i]) << i;
  EXPECT_EQ(f.AtKey(0, 17, 35).ch, 0xC0);
  ScreenFixture headless(false);
  ShowMessage(*headless.ctx, lines, 12, 40, 9);
  EXPECT_EQ(headless.reported, std::vector<std::string>{"line 1 line 2 line 3 line 4 line 5 "
                                                        "line 6 line 7 line 8 line 9"});
}

// A file name of a CP866 reply in a box: its characters on the screen, and
// UTF-8 headless; wrapped by columns, never inside a character.
TEST(DialogsTest, MessageBoxShowsReplyTextOfAnotherSetAsItsCharacters) {
  const std::string name = "\x8F\xE0\xA8\xA2\xA5\xE2.TXT";  // "Привет.TXT"
  ScreenFixture f;
  f.ctx->charset = text::Charset::kCp866;
  ShowMessage(*f.ctx, {"Sorry!  I cannot access", name}, 8, 40, 9);
  // "Привет.TXT" is 10 columns: columns 35 to 44 on row 8.
  EXPECT_EQ(f.AtKey(0, 8, 35), (Cell{'?', 9, U'\u041F'}));  // П
  EXPECT_EQ(f.AtKey(0, 8, 40).glyph, U'\u0442');            // т
  EXPECT_EQ(f.TextAtKey(0, 8, 41, 44), ".TXT");
  ScreenFixture headless(false);
  headless.ctx->charset = text::Charset::kCp866;
  ShowMessage(*headless.ctx, {"Sorry!", name}, 8, 40, 9);
  EXPECT_EQ(headless.reported, std::vector<std::string>{"Sorry! \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2"
                                                        "\xD0\xB5\xD1\x82.TXT"});

  // A line of its own names it so too; a code page 437 reply keeps its bytes.
  EXPECT_EQ(ReportedReplyText(*headless.ctx, "\xA8.TXT"), "\xD0\xB8.TXT");
  headless.ctx->charset = text::Charset::kCp437;
  EXPECT_EQ(ReportedReplyText(*headless.ctx, "\xA8.TXT"), "\xA8.TXT");

  // 50 wide characters take 100 columns: cut after 38 of them (76 columns),
  // the box moved onto the screen.
  std::string wide;
  for (int i = 0; i < 50; ++i) wide += "\xE4\xB8\xAD";
  ScreenFixture utf8;
  utf8.ctx->charset = text::Charset::kUtf8;
  ShowMessage(*utf8.ctx, {wide}, 8, 40, 9);
  EXPECT_EQ(utf8.AtKey(0, 7, 3).glyph, U'\u4E2D');
  EXPECT_EQ(utf8.AtKey(0, 7, 4).glyph, platform::kWideTail);
  EXPECT_EQ(utf8.AtKey(0, 7, 78).glyph, platform::kWideTail);
  EXPECT_EQ(utf8.AtKey(0, 6, 80).ch, 0xBF) << "a frame as wide as the screen";
  EXPECT_EQ(utf8.AtKey(0, 8, 29).glyph, U'\u4E2D') << "the other 24 columns, centred";
}

TEST(DialogsTest, MessageBoxWiderThanTheScreenIsWrappedOntoIt) {
  const std::string name(100, 'N');
  const std::vector<std::string> lines = {"Sorry!  I cannot access the file", name, "",
                                          "(Searched in VELNOR2\\" + name + ")"};
  ScreenFixture f;
  ShowMessage(*f.ctx, lines, 8, 40, 9);
  auto row = [&f](int r) { return Trim(f.TextAtKey(0, r, 2, 79)); };
  // Seven rows from row 5, the long ones cut at a blank or at 76 characters,
  // in a frame of rows 4 to 12 as wide as the screen.
  EXPECT_EQ(f.AtKey(0, 4, 1).ch, 0xDA);
  EXPECT_EQ(f.AtKey(0, 12, 80).ch, 0xD9);
  EXPECT_EQ(row(5), lines[0]);
  EXPECT_EQ(row(6) + row(7), name);
  EXPECT_EQ(row(9), "(Searched in");
  EXPECT_EQ(row(10) + row(11), "VELNOR2\\" + name + ")");
  // Headless, the lines are not cut: one line, the empty one left out.
  ScreenFixture headless(false);
  ShowMessage(*headless.ctx, lines, 8, 40, 9);
  EXPECT_EQ(headless.reported, std::vector<std::string>{lines[0] + " " + name + " " + lines[3]});
}

// One line for a box, so that a script that reads standard error line by
// line has each message whole.
TEST(DialogsTest, HeadlessMessageBoxGoesToTheReportAsOneLineAndDoesNotWait) {
  ScreenFixture f(false);
  ShowMessage(*f.ctx,
              {"", "WARNING: QUOTE STYLE IS NOT SET TO 2", "",
               "This can reduce the output quality considerably.."},
              6, 40, 12);
  ShowMessage(*f.ctx, {"", ""}, 6, 40, 12);
  EXPECT_EQ(f.reported, std::vector<std::string>{"WARNING: QUOTE STYLE IS NOT SET TO 2 This can "
                                                 "reduce the output quality considerably.."});
  EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
}

// One run of a three-item menu: the keys fed to it, the escape key it is given and the result
// expected. `name` labels a failure.
struct MenuCase {
  const char* name;
  std::vector<int> keys;
  std::string escape;
  int result;
};

// The selection starts at item 1 and wraps at both ends. The longest case goes to 2 and 3 with two
// P's, back to 2 and 1 with h and k, and to 2 again with m. Esc has no meaning of its own: it is
// ignored without an escape key and also when J is the escape key, which matches in either case.
TEST(DialogsTest, MenuKeysMoveWrapAndLeave) {
  const MenuCase cases[] = {
      {"enter takes the first", {13}, "", 1},
      {"up from the first wraps to the last", {kUp, 13}, "", 3},
      {"left is up", {kLeft, kLeft, 13}, "", 2},
      {"down from the last wraps to the first", {kDown, kDown, kDown, 13}, "", 1},
      {"right is down", {kRight, 13}, "", 2},
      {"p is down", {'p', 13}, "", 2},
      {"P is down, h and k up", {'P', 'P', 'h', 'k', 'm', 13}, "", 2},
      {"j is the escape key J", {kDown, 'j', 13}, "J", -1},
      {"J too", {'J'}, "J", -1},
      {"esc is ignored without an escape key", {kEsc, kDown, 13}, "", 2},
      {"esc is ignored when another key escapes", {kEsc, 13}, "J", 1},
      {"other keys are ignored", {'x', '1', -59, 13}, "", 1},
  };
  for (const MenuCase& c : cases) {
    ScreenFixture f;
    f.terminal->keys.assign(c.keys.begin(), c.keys.end());
    std::vector<std::string> items{"", "One", "Two", "Three"};
    int count = 3;
    EXPECT_EQ(ChooseFromMenu(*f.ctx, items, 10, 30, "", c.escape, count), c.result) << c.name;
    EXPECT_EQ(f.kit->screen().OpenWindows(), 0) << c.name;
  }
}

TEST(DialogsTest, MenuWithoutTitleShowsItemsBelowTheTopFrame) {
  ScreenFixture f;
  DrawTitleScreen(*f.ctx);
  // Taken before the menu opens, so the last check can show that frame, items and shadow are gone
  // again.
  const platform::Cells before = f.kit->screen().cells();
  f.Keys({kUp, 13});
  std::vector<std::string> items{"", "One", "Two", "Three"};
  int count = 3;
  ASSERT_EQ(ChooseFromMenu(*f.ctx, items, 10, 30, "", "", count), 3);
  // Height count + 2, width W + 4 = 9, double frame; centre column 30 + 2 + 5 div 2 = 34.
  EXPECT_EQ(f.TextAtKey(0, 10, 30, 38), "\xC9" + std::string(7, '\xCD') + "\xBB");
  // Items are centred one by one on column 34: "One" starts at 34 - 1 = 33 and "Three" at 34 - 2 =
  // 32.
  EXPECT_EQ(f.TextAtKey(0, 11, 30, 38), "\xBA  One  \xBA");
  EXPECT_EQ(f.TextAtKey(0, 12, 30, 38), "\xBA  Two  \xBA");
  EXPECT_EQ(f.TextAtKey(0, 13, 30, 38), "\xBA Three \xBA");
  EXPECT_EQ(f.TextAtKey(0, 14, 30, 38), "\xC8" + std::string(7, '\xCD') + "\xBC");
  EXPECT_EQ(f.AtKey(0, 11, 33), (Cell{'O', 14}));  // the selection in HighlightColour
  EXPECT_EQ(f.AtKey(0, 12, 33), (Cell{'T', 9}));
  EXPECT_EQ(f.AtKey(0, 10, 30).attr, 9);
  // After Up the last item is the selected one.
  EXPECT_EQ(f.AtKey(1, 11, 33), (Cell{'O', 9}));
  EXPECT_EQ(f.AtKey(1, 13, 32), (Cell{'T', 14}));
  EXPECT_EQ(f.kit->screen().cells(), before);
}

TEST(DialogsTest, MenuWithTitleHasASeparatorAndItemsBelowIt) {
  ScreenFixture f;
  f.Keys({13});
  std::vector<std::string> items{"", "Yes", "No", "Abort edit"};
  // With 0 the menu works the count out itself: four elements give an upper bound of 3, which is
  // also written back.
  int count = 0;
  ASSERT_EQ(ChooseFromMenu(*f.ctx, items, 12, 20, "Re-edit?", "", count), 1);
  EXPECT_EQ(count, 3);
  // W = 10: width 14, height 3 + 4 = 7 (rows 12 to 18), centre 20 + 2 + 5 = 27.
  EXPECT_EQ(f.TextAtKey(0, 13, 20, 33), "\xBA  Re-edit?  \xBA");
  EXPECT_EQ(f.AtKey(0, 13, 23), (Cell{'R', 10}));  // HeadingColour
  // The title takes the row below the top frame and the separator the next one, so the items start
  // at row 12 + 3 = 15.
  EXPECT_EQ(f.TextAtKey(0, 14, 20, 33), "\xC7" + std::string(12, '\xC4') + "\xB6");
  EXPECT_EQ(f.AtKey(0, 14, 20).attr, 9);
  EXPECT_EQ(f.TextAtKey(0, 15, 20, 33), "\xBA     Yes    \xBA");
  EXPECT_EQ(f.AtKey(0, 15, 26), (Cell{'Y', 14}));
  EXPECT_EQ(f.TextAtKey(0, 17, 20, 33), "\xBA Abort edit \xBA");
  EXPECT_EQ(f.AtKey(0, 18, 20).ch, 0xC8);
  EXPECT_EQ(f.AtKey(0, 19, 20).ch, ' ');
}

// Up from the first item lands on the last, so a result of 5 needs the count to be worked out
// before the key is handled. The five items fill rows 6 to 10.
TEST(DialogsTest, MenuCountZeroTakesTheArraysUpperBound) {
  ScreenFixture f;
  f.Keys({kUp, 13});
  std::vector<std::string> items{"", "a", "b", "c", "d", "e"};
  int count = 0;
  EXPECT_EQ(ChooseFromMenu(*f.ctx, items, 5, 5, "", "", count), 5);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(f.AtKey(0, 10, 7).ch, 'e');
  EXPECT_EQ(f.AtKey(0, 11, 5).ch, 0xC8);
}

TEST(DialogsTest, MenuShowsCreditsOnDAndF10AndCarriesOn) {
  for (int key : {int{'d'}, int{'D'}, kF10}) {
    ScreenFixture f;
    // The menu takes the first key, the credits take 'x' at wait 1, and the menu then gets Down
    // and Enter with its selection still on item 1.
    f.Keys({key, 'x', kDown, 13});  // 'x' ends the credits
    std::vector<std::string> items{"", "One", "Two"};
    int count = 2;
    EXPECT_EQ(ChooseFromMenu(*f.ctx, items, 10, 60, "", "", count), 2);
    // The credits window (row 5, column 10, double frame) was drawn in between.
    EXPECT_EQ(f.AtKey(1, 5, 10).ch, 0xC9);
    EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
  }
}

// The 90-character item is wider than the screen. Another window is already open, so a menu that
// closed more than it had opened would take that one away and leave a count of 0.
TEST(DialogsTest, MenuThatDoesNotFitStillWorksAndLeavesTheStackAlone) {
  ScreenFixture f;
  f.kit->OpenWindow(2, 2, 5, 20, 9, 1, 0, 20);
  f.Keys({kDown, 13});
  std::vector<std::string> items{"", std::string(90, 'w'), "b"};
  int count = 0;
  EXPECT_EQ(ChooseFromMenu(*f.ctx, items, 5, 5, "", "", count), 2);
  EXPECT_EQ(f.kit->screen().OpenWindows(), 1);  // the window below is still open
}

// Title, separator and frame leave rows 10 to 24 for the items. Sixteen Downs lead from item 1 to
// item 17, and the list scrolls just far enough to show it: 17 - 15 + 1 = 3 is then the first item
// in view.
TEST(DialogsTest, MenuTallerThanTheScreenScrollsToEveryItem) {
  // Twenty files at row 7 with a title would need 24 rows: 15 show at once.
  std::vector<std::string> items{""};
  // Two-digit numbers give all the names six characters, so they share a start column: the centre
  // is 30 + 2 + 19 / 2 = 41, less 3 gives 38.
  for (int i = 1; i <= 20; ++i)
    items.push_back("FILE" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  ScreenFixture f;
  std::vector<int> keys(16, kDown);
  keys.push_back(13);
  f.terminal->keys.assign(keys.begin(), keys.end());
  int count = 20;
  EXPECT_EQ(ChooseFromMenu(*f.ctx, items, 7, 30, "Pick File to insert", "", count), 17);
  // The window runs from row 7 to the last row, columns 30 to 52.
  EXPECT_EQ(f.AtKey(0, 7, 30).ch, 0xC9);
  EXPECT_EQ(f.AtKey(0, 25, 52).ch, 0xBC);
  EXPECT_EQ(f.TextAtKey(0, 10, 38, 43), "FILE01");
  EXPECT_EQ(f.TextAtKey(0, 24, 38, 43), "FILE15");
  EXPECT_EQ(f.AtKey(0, 10, 52).ch, 0xBA);
  EXPECT_EQ(f.AtKey(0, 24, 52).ch, 0x19);  // more below
  // The selection moved past the last row shown: the items scrolled.
  EXPECT_EQ(f.TextAtKey(16, 10, 38, 43), "FILE03");
  EXPECT_EQ(f.AtKey(16, 24, 38), (Cell{'F', 14}));
  EXPECT_EQ(f.TextAtKey(16, 24, 38, 43), "FILE17");
  EXPECT_EQ(f.AtKey(16, 10, 52).ch, 0x18);  // more above

  ScreenFixture up;  // Up from the first item shows the last ones
  up.Keys({kUp, 13});
  // The count is passed by reference and the call can change it, so it is set again.
  count = 20;
  EXPECT_EQ(ChooseFromMenu(*up.ctx, items, 7, 30, "Pick File to insert", "", count), 20);
  EXPECT_EQ(up.TextAtKey(1, 24, 38, 43), "FILE20");
  // With the last item in view, the side of the frame stays plain instead of showing the mark for
  // more below.
  EXPECT_EQ(up.AtKey(1, 24, 52).ch, 0xBA);
}

}  // namespace
}  // namespace velnor
