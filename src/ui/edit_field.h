#pragma once

#include <string>

#include "core/run_context.h"

namespace velnor {

/// How `EditField` ended, in its exit-code variable. Enter leaves the
/// variable as it was.
enum EditExit : int {
  kEditEsc = 1,
  kEditF2 = 2,
  kEditUp = 3,    ///< Up arrow or Shift+Tab
  kEditDown = 4,  ///< Down arrow or Tab
  kEditPgUp = 5,
  kEditPgDn = 6,
  kEditHotKey = 7,
};

/// The one-line entry field at the cursor: `max_length` characters, of which
/// `visible_width` show (0, or not less than `max_length`: all), scrolling
/// sideways. `allowed` is the set that may be typed (empty: any character);
/// F1 hands `help_direct` and `help_topic` to the help viewer. `exit_code`
/// holds the hot key's code on entry (0 none) and how the entry ended on
/// return. Returns exactly `max_length` characters, blank-padded; Esc gives
/// back the starting text.
std::string EditField(RunContext& ctx, int max_length, int visible_width,
                      const std::string& start_text, const std::string& allowed, bool help_direct,
                      const std::string& help_topic, int& exit_code);

}  // namespace velnor
