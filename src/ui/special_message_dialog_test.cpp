#include "ui/special_message_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "ui/dialogs.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::Cell;
using platform::kCtrl;
using platform::kDown;
using platform::kEnter;
using platform::kEsc;
using platform::kLeftShift;
using platform::kRight;
using platform::kRightShift;
using platform::kUp;

constexpr int kSpace = ' ';

struct Dialog {
  explicit Dialog(std::vector<int> keys, int held = kCtrl | kRightShift) {
    f.fp.shift.steady = held;
    f.terminal->keys.assign(keys.begin(), keys.end());
  }
  /// Runs the dialog; the attachment step counts its calls.
  void Run() {
    // The options hold for the run, as the processing pass keeps them: those
    // it was started with, then those chosen.
    RunContext& ctx = *f.ctx;
    Keep(WithStartOptions({ctx.options, ctx.settings.ForceLeft}, ctx.start_options));
    std::optional<SpecialOptions> chosen = SpecialMessageDialog(
        ctx, {ctx.options, ctx.settings.ForceLeft}, [this](RunContext&) { ++attachment_runs; });
    shown = chosen.has_value();
    if (chosen) Keep(*chosen);
  }
  void Keep(const SpecialOptions& options) {
    f.ctx->options = options.engine;
    f.ctx->settings.ForceLeft = options.ForceLeft;
  }
  bool shown = false;

  /// Option rows 10 to 16 and help rows 10 to 17 at the n-th key wait.
  std::string Option(std::size_t n, int k) const { return f.TextAtKey(n, 9 + k, 22, 35); }
  std::string Help(std::size_t n, int line) const { return f.TextAtKey(n, 9 + line, 48, 77); }

  ScreenFixture f;
  int attachment_runs = 0;
};

// Help lines are read back at the full panel width of 30, so the expected text needs the same
// trailing blanks; this also proves that remains of a longer line were wiped.
std::string Padded(std::string s) {
  s.resize(30, ' ');
  return s;
}

TEST(SpecialMessageDialog, ShowsOnlyWhileCtrlAndRightShiftAreHeld) {
  struct Case {
    int held;
    bool shown;
  } cases[] = {
      {0, false},
      {kCtrl, false},
      {kRightShift, false},
      {kCtrl | kLeftShift, false},
      {kCtrl | kRightShift, true},
      {kCtrl | kLeftShift | kRightShift, true},
  };
  for (const Case& c : cases) {
    Dialog d({kEnter}, c.held);
    d.f.ctx->options.ShortLineLimit = 30;
    d.Run();
    EXPECT_EQ(d.f.log.key_waits, c.shown ? 1 : 0) << c.held;
    EXPECT_EQ(d.shown, c.shown) << c.held;
    // Enter at once switches ShortDetc off; unshown, the threshold stays.
    EXPECT_EQ(d.f.ctx->options.ShortLineLimit, c.shown ? 0 : 30) << c.held;
    EXPECT_EQ(d.attachment_runs, 0) << c.held;
  }
}

// Where the held keys cannot be read (over ssh, on Wayland, the shift state
// of no source), Ctrl+O typed ahead opens the dialog; it is taken from the
// input, while any other key typed ahead stays for a later key wait.
TEST(SpecialMessageDialog, CtrlOTypedAheadOpensItWithoutHeldKeys) {
  constexpr int kCtrlO = 15;
  struct Case {
    std::vector<int> typed;
    bool shown;
    std::size_t left;  ///< keys still waiting afterwards
  } cases[] = {
      {{kCtrlO, kDown, kSpace, kEnter}, true, 0},
      {{'x', kCtrlO}, false, 2},
      {{}, false, 0},
  };
  for (const Case& c : cases) {
    Dialog d(c.typed, 0);
    d.Run();
    EXPECT_EQ(d.shown, c.shown) << c.typed.size();
    EXPECT_EQ(d.f.ctx->options.ReWrap, c.shown) << c.typed.size();
    EXPECT_EQ(d.f.terminal->keys.size(), c.left) << c.typed.size();
  }
  // Headless there is no terminal input to look at.
  ScreenFixture headless(false);
  EXPECT_FALSE(headless.kit->TakeTypedKey(kCtrlO));
}

// The options a run is started with are on in every pass, shown as on when
// the dialog opens, ShortDetc too, and can be switched off there.
TEST(SpecialMessageDialog, StartOptionsAreOnAsIfSwitchedInTheDialog) {
  Dialog unseen({}, 0);
  StartOptions& start = unseen.f.ctx->start_options;
  start.ForceLeft = start.ReWrap = start.ShortDetc = start.FceEmptBuf = true;
  unseen.Run();
  const RunContext& u = *unseen.f.ctx;
  EXPECT_TRUE(u.settings.ForceLeft && u.options.ReWrap && u.options.FceEmptBuf);
  EXPECT_FALSE(u.options.ReSpace || u.options.ReCapital || unseen.shown);
  EXPECT_EQ(u.options.ShortLineLimit, 30);

  Dialog d({kDown, kSpace, kEnter});  // ReWrap switched off again
  d.f.ctx->start_options = start;
  d.Run();
  const char* rows[] = {"ForceLeft: Yes", "ReWrap:    Yes", "ReSpace:   No ", "ReCaptial: No ",
                        "Attach:    No ", "ShortDetc: Yes", "FceEmptBuf:Yes"};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(d.Option(0, k), rows[k - 1]) << k;
  EXPECT_FALSE(d.f.ctx->options.ReWrap);
  EXPECT_EQ(d.f.ctx->options.ShortLineLimit, 30);
}

TEST(SpecialMessageDialog, DrawsItsFourWindowsLabelsAndHelp) {
  Dialog d({kEnter});
  d.f.ctx->settings.ForceLeft = true;  // from the configuration
  // Fills the background first, so that the cells beside the windows have a known content.
  DrawTitleScreen(*d.f.ctx);
  d.Run();
  EXPECT_EQ(d.f.TextAtKey(0, 5, 28, 51), "Special Message Handling");
  EXPECT_EQ(d.f.AtKey(0, 5, 28), (Cell{'S', 10}));
  EXPECT_EQ(d.f.AtKey(0, 4, 25).ch, 0xDA);
  EXPECT_EQ(d.f.TextAtKey(0, 21, 16, 64), "Space to toggle, Return to accept, Cursor to move");
  EXPECT_EQ(d.f.AtKey(0, 9, 20).ch, 0xDA);
  // The menu window starts at row 9, column 20 and is 9 by 18, so its lower right corner is at row
  // 17, column 37.
  EXPECT_EQ(d.f.AtKey(0, 17, 37).ch, 0xD9);
  EXPECT_EQ(d.f.AtKey(0, 18, 78).ch, 0xD9);  // the help panel, without a shadow
  // A shadow would fall on this cell, diagonally below the corner; the background pattern shows
  // there is none.
  EXPECT_EQ(d.f.AtKey(0, 19, 79).ch, 0xB1);
  const char* rows[] = {"ForceLeft: Yes", "ReWrap:    No ", "ReSpace:   No ", "ReCaptial: No ",
                        "Attach:    No ", "ShortDetc: No ", "FceEmptBuf:No "};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(d.Option(0, k), rows[k - 1]) << k;
  // Attribute 14 marks the selected row and 11 the others.
  EXPECT_EQ(d.f.AtKey(0, 10, 22).attr, 14);  // the selection
  EXPECT_EQ(d.f.AtKey(0, 11, 22).attr, 11);
  EXPECT_EQ(d.Help(0, 1), Padded("Forces text on the line to"));
  EXPECT_EQ(d.Help(0, 5), Padded(""));
  EXPECT_EQ(d.Help(0, 8), Padded(""));
  EXPECT_EQ(d.f.AtKey(0, 10, 48).attr, 9);
  // Afterwards the title screen is drawn again over the closed windows.
  EXPECT_EQ(d.f.kit->screen().OpenWindows(), 0);
  // The same 24 cells that held the heading now show the background.
  EXPECT_EQ(d.f.Text(5, 28, 51), std::string(24, '\xB1'));
  EXPECT_EQ(d.f.Text(1, 1, 8), "Velnor 2");
}

TEST(SpecialMessageDialog, KeysMoveAndToggle) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<bool> flags;  // ForceLeft ReWrap ReSpace ReCapital FceEmptBuf
    int short_line_limit;
    int attachment_runs;
  } cases[] = {
      {"enter at once", {kEnter}, {0, 0, 0, 0, 0}, 0, 0},
      {"down, space: ReWrap", {kDown, kSpace, kEnter}, {0, 1, 0, 0, 0}, 0, 0},
      {"up from ForceLeft is FceEmptBuf", {kUp, kSpace, kEnter}, {0, 0, 0, 0, 1}, 0, 0},
      {"down from FceEmptBuf is ForceLeft", {kUp, kDown, kSpace, kEnter}, {1, 0, 0, 0, 0}, 0, 0},
      {"space twice", {kSpace, kSpace, kEnter}, {0, 0, 0, 0, 0}, 0, 0},
      {"right and left move too",
       {kRight, kRight, kSpace, platform::kLeft, kSpace, kEnter},
       {0, 1, 1, 0, 0},
       0,
       0},
      {"capital P and H move", {'P', 'P', 'P', kSpace, 'H', kSpace, kEnter}, {0, 0, 1, 1, 0}, 0, 0},
      {"small p and h and Esc do nothing",
       {'p', 'h', kEsc, 'x', kSpace, kEnter},
       {1, 0, 0, 0, 0},
       0,
       0},
      {"ShortDetc", {kUp, kUp, kSpace, kEnter}, {0, 0, 0, 0, 0}, 30, 0},
      {"Attach", {kUp, kUp, kUp, kSpace, kEnter}, {0, 0, 0, 0, 0}, 0, 1},
  };
  for (const Case& c : cases) {
    Dialog d(c.keys);
    d.Run();
    const RunContext& ctx = *d.f.ctx;
    std::vector<bool> flags = {ctx.settings.ForceLeft, ctx.options.ReWrap, ctx.options.ReSpace,
                               ctx.options.ReCapital, ctx.options.FceEmptBuf};
    EXPECT_EQ(flags, c.flags) << c.name;
    EXPECT_EQ(ctx.options.ShortLineLimit, c.short_line_limit) << c.name;
    EXPECT_EQ(d.attachment_runs, c.attachment_runs) << c.name;
  }
}

TEST(SpecialMessageDialog, TheHelpPanelFollowsTheSelection) {
  // Up wraps to option 7, Space switches it on, and the two Downs pass through option 1 to option
  // 2, giving waits 1 to 4 one change each.
  Dialog d({kUp, kSpace, kDown, kDown, kEnter});
  d.f.ctx->options.ReWrap = true;  // shown with its present value
  d.Run();
  EXPECT_EQ(d.Option(0, 2), "ReWrap:    Yes");
  // Up from ForceLeft: FceEmptBuf selected, its help shown.
  EXPECT_EQ(d.Help(1, 1), Padded("Means that the entire buffer"));
  EXPECT_EQ(d.Help(1, 7), Padded("bad."));
  EXPECT_EQ(d.f.AtKey(1, 16, 22).attr, 14);
  // The row selected before must fall back to the plain menu colour.
  EXPECT_EQ(d.f.AtKey(1, 10, 22).attr, 11);
  EXPECT_EQ(d.Option(2, 7), "FceEmptBuf:Yes");
  // Down wraps to ForceLeft, then ReWrap.
  EXPECT_EQ(d.Help(3, 1), Padded("Forces text on the line to"));
  EXPECT_EQ(d.Help(4, 8), Padded("with small original margins."));
}

TEST(SpecialMessageDialog, AttachmentModeRunsAfterTheWindowsCloseAndBeforeTheTitleScreen) {
  Dialog d({kDown, kDown, kDown, kDown, kSpace, kDown, kSpace, kEnter});
  int open_windows = -1, limit_then = -1;
  std::optional<SpecialOptions> chosen = SpecialMessageDialog(*d.f.ctx, {}, [&](RunContext& ctx) {
    open_windows = d.f.kit->screen().OpenWindows();
    limit_then = ctx.options.ShortLineLimit;
    ctx.kit().PrintAt(12, 30, "attachment mode", 9);
  });
  EXPECT_EQ(open_windows, 0);
  EXPECT_EQ(limit_then, 0);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->engine.ShortLineLimit, 30);
  EXPECT_EQ(d.f.Text(12, 30, 44), std::string(15, '\xB1'));
}

}  // namespace
}  // namespace velnor
