#pragma once

#include <string_view>

namespace velnor {

/// Reads a setting's value as a 16-bit integer: an optional sign, digits and an
/// optional fraction ("72", "-5", "72.5", ".5"), rounded half to even and clamped
/// to -32768..32767. Whatever follows the number is ignored; text that does not
/// begin with a number gives 0. Exponents and hexadecimal are not numbers here
/// ("1E3" gives 1, "0x10" gives 0), so a value never means more than it shows.
/// The reading also tells what became of the text, for the settings check.
struct NumberReading {
  int value = 0;
  bool number = false;   ///< the text begins with a number
  bool whole = false;    ///< nothing follows it
  bool clamped = false;  ///< it lies outside -32768..32767
};
NumberReading ReadConfigNumber(std::string_view value);

}  // namespace velnor
