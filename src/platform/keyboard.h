#pragma once

#include <string_view>

namespace velnor::platform {

/// The shift-state bits of the BIOS keyboard byte.
enum ShiftBits : int { kRightShift = 1, kLeftShift = 2, kCtrl = 4 };

/// Any query of which of Ctrl, left Shift and right Shift are held now.
class ShiftState {
 public:
  virtual ~ShiftState() = default;
  /// The held keys as ShiftBits; 0 when nothing answers.
  virtual int Query() = 0;
};

/// Puts characters into the controlling terminal's input queue for the program
/// that runs next.
class KeyStuffer {
 public:
  virtual ~KeyStuffer() = default;
  /// True when every character was placed.
  virtual bool StuffKeys(std::string_view text) = 0;
};

}  // namespace velnor::platform
