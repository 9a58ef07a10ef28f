#pragma once

#include "platform/window_kit.h"

namespace velnor {

/// Turns the kit's adapter code into colour or monochrome and a display class.
void DetectDisplay(platform::WindowKit& kit, bool& is_colour, int& display_class);

}  // namespace velnor
