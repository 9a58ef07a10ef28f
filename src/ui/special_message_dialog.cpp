/*
 * Lets the user switch the text clean-up options on a small screen dialog and hands the result
 * back as a new set of options. SpecialMessageDialog copies the present options into a Switches,
 * ChooseSwitches changes that copy until Return, and the copy is then turned back into
 * SpecialOptions; the caller has to store them. One table drives the drawing, the help panel and
 * the toggling. WithStartOptions stands apart from the dialog and merges in what the run was
 * started with.
 */
#include "ui/special_message_dialog.h"

#include <array>
#include <string>
#include <string_view>

#include "core/text.h"
#include "platform/keyboard.h"
#include "ui/dialogs.h"
#include "ui/menu_keys.h"

namespace velnor {

namespace {

constexpr int kHelpLines = 8;
// The inside of the help panel: 32 columns less the two of its frame. Longer help lines would be
// cut.
constexpr int kHelpWidth = 30;
// The limit that stands for ShortDetc switched on; the dialog returns 0 for off.
constexpr int kShortLine = 30;
/// Ctrl+O, which no terminal sends by itself: typed ahead as the program
/// starts, it opens the dialog where the held keys cannot be read (over ssh,
/// on Wayland without X).
constexpr int kOptionsKey = 15;

/// The switches as the dialog toggles them.
struct Switches {
  // SpecialMessageDialog fills these by position, so a field added or moved here must be matched
  // there.
  bool ForceLeft = false;
  bool ReWrap = false;
  bool ReSpace = false;
  bool ReCapital = false;
  bool Attach = false;
  bool ShortDetc = false;
  bool FceEmptBuf = false;
};

/// One line of the dialog: its label (11 characters), its help and the switch
/// it toggles. A new option is one entry here; the windows take their height
/// from the table.
struct DialogOption {
  std::string_view label;
  std::array<std::string_view, kHelpLines> help;
  // A pointer to member, so the constant table can read and toggle the switch in whichever
  // Switches object is at hand.
  bool Switches::*flag;
};

// The order here is the order on the screen, and the selection counts from 1, so entry 0 is
// selection 1. Shorter help is filled up with empty lines.
constexpr DialogOption kOptionTable[] = {
    {"ForceLeft: ",
     {
         "Forces text on the line to",
         "take up the left most position",
         "possible, by removing all",
         "preceeding spaces.",
         "",
         "Good for needlessly indented",
         "stuff",
         "",
     },
     &Switches::ForceLeft},
    {"ReWrap:    ",
     {
         "Brings text on following lines",
         "up onto the current line (by",
         "not emptying the buffer at all",
         "when a line is read in -- only",
         "when a line's worth has",
         "accmulated) to full it out to",
         "the full width -- for messages",
         "with small original margins.",
     },
     &Switches::ReWrap},
    {"ReSpace:   ",
     {
         "Removes all spaces and tries",
         "to guess where they really",
         "belong.  Usually does fairly",
         "badly, but can improve the",
         "output on Fully Justified",
         "text.",
         "",
         "",
     },
     &Switches::ReSpace},
    {"ReCaptial: ",
     {
         "Lower cases all text and then",
         "tries to capatilise words that",
         "should be capatilsed. (new",
         "line, etc).  Farily bad, but",
         "can help with messages that",
         "are originally in ALL CAPITALS",
         "or all lower case.",
         "",
     },
     &Switches::ReCapital},
    {"Attach:    ",
     {
         "Tells VN2 that you would like",
         "to append a file onto the end",
         "of the text.  Either plain",
         "ASCII, or something to be",
         "zipped and uucoded, or just",
         "uucoded. (May need t-code &",
         "pkzip in path, depending on",
         "what you do)",
     },
     &Switches::Attach},
    {"ShortDetc: ",
     {
         "If a line is less than 30",
         "characters in length, it's",
         "quote marks are ignored, and",
         "instead the preceeding line",
         "is used -- for when bits of",
         "lines have fallen over the",
         "edge and have got silly marks.",
         "",
     },
     &Switches::ShortDetc},
    {"FceEmptBuf:",
     {
         "Means that the entire buffer",
         "will be emptied at the end of",
         "each line.  Will result in",
         "problems this program normally",
         "tries to fix, but for very",
         "wide tables, it's not too",
         "bad.",
         "",
     },
     &Switches::FceEmptBuf},
};
constexpr int kOptions = static_cast<int>(std::size(kOptionTable));

// Both bits must be set; other keys held at the same time, such as the left Shift, do not matter.
bool BothKeysHeld(RunContext& ctx) {
  const int held = ctx.platform.shift.Query();
  return (held & platform::kRightShift) && (held & platform::kCtrl);
}

/// The dialog's windows, open while it is: the heading, the key hints, the
/// options and their help.
struct DialogWindows {
  // Each window is given as row, column, height and width. The two extra rows are for the frame:
  // seven options make a height of 9, rows 9 to 17, which stays clear of the hints at row 20.
  explicit DialogWindows(RunContext& ctx)
      : heading(ctx.kit(), {4, 25, 3, 30}, {ctx.colours.HeadingColour}),
        hints(ctx.kit(), {20, 10, 3, 60}, {ctx.colours.WindowColour}),
        options(ctx.kit(), {9, 20, kOptions + 2, 18}, {ctx.colours.MenuColour}),
        help(ctx.kit(), {9, 47, kHelpLines + 2, 32},
             {ctx.colours.WindowColour, platform::kSingleFrame, platform::kNoShadow}) {
    // None of them overlaps another.
    PrintCentred(ctx, 5, 40, "Special Message Handling", ctx.colours.HeadingColour);
    PrintCentred(ctx, 21, 40, "Space to toggle, Return to accept, Cursor to move",
                 ctx.colours.WindowColour);
  }
  Window heading, hints, options, help;
};

// Redraws all options and the help of the selected one at each key wait, so no caller has to track
// what changed. `selected` must lie between 1 and kOptions, as it indexes the table unchecked.
void Draw(RunContext& ctx, const Switches& switches, int selected) {
  auto& kit = ctx.kit();
  const Colours& c = ctx.colours;
  for (int i = 0; i < kHelpLines; ++i) {
    std::string line(kOptionTable[selected - 1].help[static_cast<std::size_t>(i)]);
    // Blanks wipe out what is left of the help shown for the previous selection.
    line.resize(kHelpWidth, ' ');
    kit.PrintAt(10 + i, 48, line, c.WindowColour);
  }
  for (int k = 1; k <= kOptions; ++k) {
    const DialogOption& option = kOptionTable[k - 1];
    // The label starts at column 22 and is 11 characters long, so the Yes or No begins at column
    // 33 on every row.
    kit.PrintAt(9 + k, 22, std::string(option.label) + YesNoCell(switches.*option.flag),
                k == selected ? c.HighlightColour : c.MenuColour);
  }
}

/// Lets the user toggle the switches until Return; the windows close then.
void ChooseSwitches(RunContext& ctx, Switches& switches) {
  // Being local, the windows are closed by the return below, before attachment mode or the title
  // screen draws anything.
  DialogWindows windows(ctx);
  int selected = 1;
  for (;;) {
    Draw(ctx, switches, selected);
    const int key = ctx.kit().ReadKey();
    // With the sign dropped, a cursor key and the capital letter of the same code act alike: -80
    // and 'P' both move down. Esc matches no branch, so Return is the one way out.
    const int k = key < 0 ? -key : key;  // the scan code of an extended key
    if (k == platform::kSpace) {
      bool& flag = switches.*kOptionTable[selected - 1].flag;
      flag = !flag;
    } else if (k == platform::kEnter) {
      return;
    } else if (std::optional<int> moved = MovedSelection(k, selected, kOptions)) {
      selected = *moved;
    }
  }
}

}  // namespace

// Start options can only add: a switch already on stays on when the start option is off, and an
// existing short-line limit is then kept too.
SpecialOptions WithStartOptions(SpecialOptions options, const StartOptions& start) {
  EngineOptions& o = options.engine;
  options.ForceLeft = options.ForceLeft || start.ForceLeft;
  o.ReWrap = o.ReWrap || start.ReWrap;
  o.ReSpace = o.ReSpace || start.ReSpace;
  o.ReCapital = o.ReCapital || start.ReCapital;
  o.FceEmptBuf = o.FceEmptBuf || start.FceEmptBuf;
  if (start.ShortDetc) o.ShortLineLimit = kShortLine;
  return options;
}

std::optional<SpecialOptions> SpecialMessageDialog(RunContext& ctx, const SpecialOptions& now,
                                                   const AttachmentStep& attachment_mode) {
  // The held keys are tested first, so while they are held a waiting Ctrl+O is not taken from the
  // input. Returning nothing here leaves the screen untouched and tells the caller to keep its
  // options.
  if (!BothKeysHeld(ctx) && !ctx.kit().TakeTypedKey(kOptionsKey)) return std::nullopt;
  const EngineOptions& o = now.engine;
  // Attach starts off in every dialog, ShortDetc as the run was started.
  Switches switches{now.ForceLeft, o.ReWrap, o.ReSpace,
                    o.ReCapital,   false,    ctx.start_options.ShortDetc,
                    o.FceEmptBuf};
  ChooseSwitches(ctx, switches);
  // This runs before the choice is returned, so the step still sees the old options in `ctx`. An
  // empty function is skipped.
  if (switches.Attach && attachment_mode) attachment_mode(ctx);
  // Drawn after the attachment step, so that it also covers what that step left on the screen.
  DrawTitleScreen(ctx);
  SpecialOptions chosen;
  chosen.ForceLeft = switches.ForceLeft;
  // Filled by position, so the order must follow the fields of EngineOptions. With ShortDetc off
  // the limit becomes 0, even if `now` came in with 30.
  chosen.engine = EngineOptions{switches.ReWrap, switches.ReSpace, switches.ReCapital,
                                switches.FceEmptBuf, switches.ShortDetc ? kShortLine : 0};
  return chosen;
}

}  // namespace velnor
