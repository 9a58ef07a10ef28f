/*
 * Feeds key sequences to `EditField` and checks the text returned, the exit code and what the
 * screen and cursor showed on the way. The `Type` helper queues the keys, places the cursor, which
 * fixes where the field appears, and hands back text and code together. The last key in a sequence
 * ends the entry. Logs indexed by key wait count from 0 and show the state before that key is
 * handled, so entry n reflects the first n keys.
 */
#include "ui/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using namespace platform;

constexpr int kRow = 13, kColumn = 6;

// What one entry gave back: the full padded text and the exit-code variable after the call.
struct Entry {
  std::string text;
  int exit_code;
};

/// Types the keys into a field at row 13, column 6 and ends it with them.
Entry Type(ScreenFixture& f, std::vector<int> keys, int max_length = 127, int visible = 58,
           const std::string& start = "", const std::string& allowed = "", int exit_code = 0) {
  f.terminal->keys.assign(keys.begin(), keys.end());
  f.kit->SetCursor(kRow, kColumn);
  std::string text = EditField(*f.ctx, max_length, visible, start, allowed, false, "", exit_code);
  return {text, exit_code};
}

std::vector<int> Chars(const std::string& s) {
  return std::vector<int>(s.begin(), s.end());
}

// For an all-blank string the search gives `npos`, and adding 1 wraps it to 0, so the result is
// empty.
std::string Trimmed(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The cases run with a visible width of 0, so the whole field shows and scrolling plays no part.
// In the backspace case four Rights lead to position 5, the key blanks the D at 4 and moves there,
// and 'z' fills the gap: "ABCzEFG".
TEST(EditField, KeysEditTheText) {
  struct Case {
    const char* name;
    std::string start;
    std::vector<int> keys;
    int max_length;
    std::string result;
  } cases[] = {
      {"typing overwrites", "abcdef", {'X', 'Y', kEnter}, 10, "XYcdef"},
      {"insert at 1 drops the last character", "ABCDE", {kIns, 'X', kEnter}, 5, "XABCD"},
      {"Ins again overwrites", "ABCDE", {kIns, kIns, 'X', kEnter}, 5, "XBCDE"},
      {"backspace at 5 blanks 4 and does not close up",
       "ABCDEFG",
       {kRight, kRight, kRight, kRight, kBackspace, 'z', kEnter},
       10,
       "ABCzEFG"},
      {"backspace at 1 changes nothing", "AB", {kBackspace, kEnter}, 10, "AB"},
      {"End on ABC goes to 4", "ABC", {kEnd, 'D', kEnter}, 10, "ABCD"},
      {"End on a full text stays on the last", "ABCDE", {kEnd, 'X', kEnter}, 5, "ABCDX"},
      {"End on blanks goes to 1", "", {kRight, kRight, kEnd, 'Q', kEnter}, 10, "Q"},
      {"Home", "ABC", {kEnd, kHome, 'x', kEnter}, 10, "xBC"},
      {"Left stops at 1", "ABC", {kLeft, kLeft, 'x', kEnter}, 10, "xBC"},
      {"Right stops at the last", "ABC", {kRight, kRight, kRight, kRight, 'x', kEnter}, 3, "ABx"},
      {"typing stops at the last", "", {'a', 'b', 'c', 'd', kEnter}, 3, "abd"},
      {"Ctrl+End blanks to the end", "ABCDEF", {kRight, kRight, kCtrlEnd, kEnter}, 10, "AB"},
      {"Del closes up", "ABCDEF", {kRight, kDel, kEnter}, 6, "ACDEF"},
      {"other keys beep and change nothing", "AB", {-61, 1, -76, kEnter}, 10, "AB"},
      {"a start text longer than the field is cut", "ABCDEFGH", {kEnter}, 5, "ABCDE"},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    Entry e = Type(f, c.keys, c.max_length, 0, c.start);
    // The length is checked before trimming, since trimming would hide missing padding.
    EXPECT_EQ(e.text.size(), static_cast<std::size_t>(c.max_length)) << c.name;
    EXPECT_EQ(Trimmed(e.text), c.result) << c.name;
    EXPECT_EQ(e.exit_code, 0) << c.name;
  }
}

// Enter leaves the variable alone, so a hot key of 5 comes back as 5. The last two cases show that
// the hot key goes first: 'q' ends the entry instead of being typed, and Down gives 7 instead of
// 4.
TEST(EditField, KeysThatEndTheEntryGiveTheirExitCode) {
  struct Case {
    int key;
    int hot_key;
    int exit_code;
  } cases[] = {
      {kEnter, 0, 0}, {kEnter, 5, 5},    {kEsc, 0, 1},  {kF2, 0, 2},
      {kUp, 0, 3},    {kShiftTab, 0, 3}, {kDown, 0, 4}, {kTab, 0, 4},
      {kPgUp, 0, 5},  {kPgDn, 0, 6},     {'q', 'q', 7}, {kDown, kDown, 7},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    Entry e = Type(f, {'a', c.key}, 10, 0, "", "", c.hot_key);
    EXPECT_EQ(e.exit_code, c.exit_code) << c.key;
    // The 'a' typed first survives the other endings, while Esc goes back to the empty starting
    // text.
    EXPECT_EQ(Trimmed(e.text), c.key == kEsc ? "" : "a") << c.key;
  }
}

TEST(EditField, EscRestoresTheStartingText) {
  ScreenFixture f;
  Entry e = Type(f, {kDel, 'X', 'Y', kEsc}, 127, 58, "OLD.TXT");
  // Seven characters and 120 blanks make up the 127 of the field; the deletion and both typed
  // letters are undone.
  EXPECT_EQ(e.text, "OLD.TXT" + std::string(120, ' '));
  EXPECT_EQ(e.exit_code, kEditEsc);
  EXPECT_EQ(f.Text(kRow, kColumn, kColumn + 7), "OLD.TXT ");

  ScreenFixture empty;
  EXPECT_EQ(Type(empty, {'a', 'b', kEsc}).text, std::string(127, ' '));
}

// A refused character beeps and leaves the cursor in place, so the next accepted one follows
// directly: with "AB." the six keys give "AB.A".
TEST(EditField, TheAllowedSetBeepsAtOtherCharacters) {
  struct Case {
    std::string allowed;
    std::string result;
    int beeps;
  } cases[] = {
      {"AB.", "AB.A", 2},  // no blank in the set: the blank and "c" beep
      {" AB.", "AB .A", 1},
      {"", "AB c.A", 0},    // empty: anything goes
      {"  ", "AB c.A", 0},  // blanks only restrict nothing
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    Entry e = Type(f, {'A', 'B', ' ', 'c', '.', 'A', kEnter}, 20, 0, "", c.allowed);
    EXPECT_EQ(Trimmed(e.text), c.result) << c.allowed;
    EXPECT_EQ(f.log.beeps, c.beeps) << c.allowed;
  }
}

TEST(EditField, TheWindowScrollsSidewaysWithTheCursor) {
  ScreenFixture f;
  std::string typed;
  for (int i = 0; i < 60; ++i) typed.push_back(static_cast<char>('A' + i % 26));
  std::vector<int> keys = Chars(typed);
  keys.push_back(kHome);
  keys.push_back(kEnter);
  Type(f, keys);
  // At the wait after the 60th character: position 61, characters 4 to 61
  // shown, the cursor in the window's last column.
  const std::size_t after_typing = 60;
  // From index 3 there are 57 typed characters; the blank under the cursor at position 61
  // completes the 58 shown.
  const std::string shown = typed.substr(3) + " ";
  EXPECT_EQ(f.TextAtKey(after_typing, kRow, kColumn, kColumn + 57), shown);
  EXPECT_EQ(f.AtKey(after_typing, kRow, kColumn).attr, 0x70);
  EXPECT_EQ(f.AtKey(after_typing, kRow, kColumn + 58), Cell{});  // the window is 58 wide
  const auto& cursor = f.log.cursors_at_key[after_typing];
  EXPECT_EQ(cursor.row, kRow);
  EXPECT_EQ(cursor.column, kColumn + 57);
  // Home shows characters 1 to 58 again, the cursor at the start.
  EXPECT_EQ(f.TextAtKey(after_typing + 1, kRow, kColumn, kColumn + 57), typed.substr(0, 58));
  EXPECT_EQ(f.log.cursors_at_key[after_typing + 1].column, kColumn);
}

// Wait 2 comes after 'a' and Ins: the cursor has moved one column and its start line has gone from
// 11 to 1, while the stop line stays at 12.
TEST(EditField, CursorShapesFollowTheModeAndTheDisplay) {
  ScreenFixture f;
  Type(f, {'a', kIns, 'b', kEnter});
  ASSERT_EQ(f.log.cursors_at_key.size(), 4u);
  EXPECT_EQ(f.log.cursors_at_key[0].shape, (CursorShape{true, 11, 12}));
  EXPECT_EQ(f.log.cursors_at_key[2].shape, (CursorShape{true, 1, 12}));  // insert: a block
  EXPECT_EQ(f.log.cursors_at_key[2].column, kColumn + 1);
  // At the end: hidden at the field's start, the underline lines.
  EXPECT_EQ(f.kit->screen().cursor_shape(), (CursorShape{false, 11, 12}));
  EXPECT_EQ(f.kit->screen().cursor_column(), kColumn);

  FakePlatform cga;
  cga.kit.adapter = 0x0102;
  RunContext ctx(cga.platform);
  cga.kit.keys = {'x'};
  int code = 0;
  // A shape that differs from the expected one, so the check cannot pass on a value left from
  // before.
  cga.kit.SetCursorShape(CursorShape{true, 0, 0});
  EditField(ctx, 5, 0, "", "", false, "", code);
  EXPECT_EQ(cga.kit.cursor_shape, (CursorShape{false, 6, 7}));
}

// Left puts the cursor back on the 'b'. The help list takes the Esc, so the entry goes on, and the
// 'X' replaces the 'b' because the position outlasted the help call.
TEST(EditField, F1OpensTheHelpViewerAndComesBackToTheSamePlace) {
  ScreenFixture f;
  f.fp.fs.Put("HELP/ATTACH.HLP", "Attaching files\r\n");
  f.fp.fs.Put("HELP/SETTINGS.HLP", "The settings\r\n");
  // F1 lists the help files (no topic given); Esc leaves the list.
  Entry e = Type(f, {'a', 'b', kLeft, kF1, kEsc, 'X', kEnter}, 20, 0);
  EXPECT_EQ(Trimmed(e.text), "aX");
  // The fifth key wait is the list's.
  EXPECT_NE(f.TextAtKey(4, 13, 30, 50).find("ATTACH"), std::string::npos);
  EXPECT_EQ(f.kit->screen().OpenWindows(), 0);
}

}  // namespace
}  // namespace velnor
