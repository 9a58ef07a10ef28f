#pragma once

#include <array>
#include <string>

namespace velnor {

/// The lines of the next message box, numbered from 1 (index 0 unused).
using MessageLines = std::array<std::string, 8>;

}  // namespace velnor
