/*
 * Turns numbers and flags into text; the cell form keeps one width.
 */
#include "config/setting_text.h"

namespace velnor {

std::string NumberText(int value) {
  return std::to_string(value);
}

std::string YesNoText(bool flag) {
  return flag ? "Yes" : "No";
}

std::string YesNoCell(bool flag) {
  return flag ? "Yes" : "No ";
}

}  // namespace velnor
