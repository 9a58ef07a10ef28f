#pragma once

#include <memory>

#include "platform/window_kit.h"

namespace velnor::platform {

/// The program's window kit: on a terminal it shows the in-memory screen;
/// headless (standard input or output not a terminal) it draws nothing.
std::unique_ptr<WindowKit> MakeWindowKit();

}  // namespace velnor::platform
