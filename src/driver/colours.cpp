/*
 * Starts from the colour set and swaps in the monochrome one only when the display check reports
 * no colours.
 */
#include "driver/colours.h"

#include "ui/display.h"

namespace velnor {

void InitColours(RunContext& ctx) {
  ctx.colours = kColourDisplay;
  bool is_colour = true;
  int display_class = 0;
  DetectDisplay(ctx.kit(), is_colour, display_class);
  if (!is_colour) ctx.colours = kMonochromeDisplay;
}

}  // namespace velnor
