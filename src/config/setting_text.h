#pragma once

#include <string>

namespace velnor {

/// Decimal digits with a leading minus for negative values, no blanks.
std::string NumberText(int value);
/// "Yes" or "No", as the configuration file holds a flag.
std::string YesNoText(bool flag);
/// "Yes" or "No " (three characters either way), for a toggle column.
std::string YesNoCell(bool flag);

}  // namespace velnor
