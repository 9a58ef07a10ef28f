#include "ui/display.h"

namespace velnor {

// Placeholder until the screen work lands.
void DetectDisplay(platform::WindowKit& /*kit*/, bool& is_colour, int& display_class) {
  is_colour = true;
  display_class = 13;
}

}  // namespace velnor
