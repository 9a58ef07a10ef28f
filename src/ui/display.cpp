#include "ui/display.h"

namespace velnor {

void DetectDisplay(platform::WindowKit& kit, bool& is_colour, int& display_class) {
  const int code = kit.VideoAdapter();
  const int high = (code >> 8) & 0xFF, low = code & 0xFF;
  is_colour = (high & 0x80) == 0;
  switch (low) {
    case 1:  // MDA
      display_class = 0;
      break;
    case 2:  // CGA
      display_class = 2;
      break;
    case 3:
    case 4:
    case 5:  // the Hercules family shows no colours whatever the flag says
      display_class = 3;
      is_colour = false;
      break;
    case 6:  // EGA
      display_class = is_colour ? 9 : 10;
      break;
    case 7:
    case 8:
    case 9:  // PGA, VGA, MCGA
      display_class = 13;
      break;
    default:
      display_class = 0;
      break;
  }
}

}  // namespace velnor
