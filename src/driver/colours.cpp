#include "driver/colours.h"

#include "ui/display.h"

namespace velnor {

namespace {

constexpr Colours kColourDisplay{9, 10, 11, 12, 14, 8, 1};
constexpr Colours kMonochromeDisplay{2, 2, 2, 2, 10, 0, 2};

}  // namespace

void InitColours(RunContext& ctx) {
  ctx.colours = kColourDisplay;
  bool is_colour = true;
  int display_class = 0;
  DetectDisplay(ctx.kit(), is_colour, display_class);
  if (!is_colour) ctx.colours = kMonochromeDisplay;
}

}  // namespace velnor
