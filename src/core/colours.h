#pragma once

namespace velnor {

/// The PC text attributes every screen draws with.
struct Colours {
  int WindowColour = 0;
  int HeadingColour = 0;
  int MenuColour = 0;
  int WarningColour = 0;
  int HighlightColour = 0;
  int BackdropColour = 0;
  int TitleRuleColour = 0;
};

/// The colours of a colour display, and those of a monochrome one.
inline constexpr Colours kColourDisplay{9, 10, 11, 12, 14, 8, 1};
inline constexpr Colours kMonochromeDisplay{2, 2, 2, 2, 10, 0, 2};

}  // namespace velnor
