#include "ui/special_message_dialog.h"

#include <array>
#include <string>
#include <string_view>

#include "core/text.h"
#include "platform/keyboard.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

constexpr int kOptions = 7;
constexpr int kHelpLines = 8;
constexpr int kHelpWidth = 30;
constexpr int kShortLine = 30;
/// Ctrl+O, which no terminal sends by itself: typed ahead as the program
/// starts, it opens the dialog where the held keys cannot be read (over ssh,
/// on Wayland without X).
constexpr int kOptionsKey = 15;

// The labels as the dialog shows them, 11 characters each.
constexpr std::array<std::string_view, kOptions> kLabels = {
    "ForceLeft: ", "ReWrap:    ", "ReSpace:   ", "ReCaptial: ",
    "Attach:    ", "ShortDetc: ", "FceEmptBuf:",
};

// Eight lines for each option, in the order of the labels.
constexpr std::array<std::string_view, kOptions* kHelpLines> kHelp = {
    "Forces text on the line to",
    "take up the left most position",
    "possible, by removing all",
    "preceeding spaces.",
    "",
    "Good for needlessly indented",
    "stuff",
    "",
    "Brings text on following lines",
    "up onto the current line (by",
    "not emptying the buffer at all",
    "when a line is read in -- only",
    "when a line's worth has",
    "accmulated) to full it out to",
    "the full width -- for messages",
    "with small original margins.",
    "Removes all spaces and tries",
    "to guess where they really",
    "belong.  Usually does fairly",
    "badly, but can improve the",
    "output on Fully Justified",
    "text.",
    "",
    "",
    "Lower cases all text and then",
    "tries to capatilise words that",
    "should be capatilsed. (new",
    "line, etc).  Farily bad, but",
    "can help with messages that",
    "are originally in ALL CAPITALS",
    "or all lower case.",
    "",
    "Tells VN2 that you would like",
    "to append a file onto the end",
    "of the text.  Either plain",
    "ASCII, or something to be",
    "zipped and uucoded, or just",
    "uucoded. (May need t-code &",
    "pkzip in path, depending on",
    "what you do)",
    "If a line is less than 30",
    "characters in length, it's",
    "quote marks are ignored, and",
    "instead the preceeding line",
    "is used -- for when bits of",
    "lines have fallen over the",
    "edge and have got silly marks.",
    "",
    "Means that the entire buffer",
    "will be emptied at the end of",
    "each line.  Will result in",
    "problems this program normally",
    "tries to fix, but for very",
    "wide tables, it's not too",
    "bad.",
    "",
};

bool BothKeysHeld(RunContext& ctx) {
  const int held = ctx.platform.shift.Query();
  return (held & platform::kRightShift) && (held & platform::kCtrl);
}

/// The options the run was started with, on as the dialog would switch them.
void ApplyStartOptions(RunContext& ctx) {
  const StartOptions& start = ctx.start_options;
  EngineOptions& o = ctx.options;
  ctx.settings.ForceLeft = ctx.settings.ForceLeft || start.ForceLeft;
  o.ReWrap = o.ReWrap || start.ReWrap;
  o.ReSpace = o.ReSpace || start.ReSpace;
  o.ReCapital = o.ReCapital || start.ReCapital;
  o.FceEmptBuf = o.FceEmptBuf || start.FceEmptBuf;
  if (start.ShortDetc) ctx.engine.ShortLineLimit = kShortLine;
}

void OpenWindows(RunContext& ctx) {
  auto& kit = ctx.kit();
  const Colours& c = ctx.colours;
  using platform::kNoShadow, platform::kShadowRight, platform::kSingleFrame;
  kit.OpenWindow(4, 25, 3, 30, c.HeadingColour, kSingleFrame, kShadowRight, 20);
  PrintCentred(ctx, 5, 40, "Special Message Handling", c.HeadingColour);
  kit.OpenWindow(20, 10, 3, 60, c.WindowColour, kSingleFrame, kShadowRight, 20);
  PrintCentred(ctx, 21, 40, "Space to toggle, Return to accept, Cursor to move", c.WindowColour);
  kit.OpenWindow(9, 20, 9, 18, c.MenuColour, kSingleFrame, kShadowRight, 20);
  kit.OpenWindow(9, 47, 10, 32, c.WindowColour, kSingleFrame, kNoShadow, 20);
}

void Draw(RunContext& ctx, const std::array<bool*, kOptions>& options, int selected) {
  auto& kit = ctx.kit();
  const Colours& c = ctx.colours;
  for (int i = 0; i < kHelpLines; ++i) {
    std::string line(kHelp[static_cast<std::size_t>(kHelpLines * (selected - 1) + i)]);
    line.resize(kHelpWidth, ' ');
    kit.PrintAt(10 + i, 48, line, c.WindowColour);
  }
  for (int k = 1; k <= kOptions; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    kit.PrintAt(9 + k, 22, std::string(kLabels[i]) + YesNoCell(*options[i]),
                k == selected ? c.HighlightColour : c.MenuColour);
  }
}

}  // namespace

void SpecialMessageDialog(RunContext& ctx, const AttachmentStep& attachment_mode) {
  ApplyStartOptions(ctx);
  if (!BothKeysHeld(ctx) && !ctx.kit().TakeTypedKey(kOptionsKey)) return;
  ctx.templ.ManualChoice = true;
  bool attach = false, short_detc = ctx.start_options.ShortDetc;
  EngineOptions& o = ctx.options;
  const std::array<bool*, kOptions> options = {
      &ctx.settings.ForceLeft, &o.ReWrap, &o.ReSpace, &o.ReCapital, &attach, &short_detc,
      &o.FceEmptBuf,
  };
  OpenWindows(ctx);
  int selected = 1;
  for (;;) {
    Draw(ctx, options, selected);
    const int key = ctx.kit().ReadKey();
    const int k = key < 0 ? -key : key;  // the scan code of an extended key
    if (k == platform::kSpace) {
      bool& option = *options[static_cast<std::size_t>(selected - 1)];
      option = !option;
    } else if (k == platform::kEnter) {
      break;
    } else if (k == 72 || k == 75) {  // Up, Left, "H", "K"
      selected = selected == 1 ? kOptions : selected - 1;
    } else if (k == 80 || k == 77) {  // Down, Right, "P", "M"
      selected = selected == kOptions ? 1 : selected + 1;
    }
  }
  for (int i = 0; i < 4; ++i) ctx.kit().CloseWindow(40);
  if (attach && attachment_mode) attachment_mode(ctx);
  ctx.engine.ShortLineLimit = short_detc ? kShortLine : 0;
  DrawTitleScreen(ctx);
}

}  // namespace velnor
