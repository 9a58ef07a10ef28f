#pragma once

#include <string_view>

namespace velnor::platform {

/// Keys as `ReadKey` gives them: the character code, or minus the scan code of
/// an extended key.
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kSpace = 32;
inline constexpr int kShiftTab = -15;
inline constexpr int kF1 = -59;
inline constexpr int kF2 = -60;
inline constexpr int kF10 = -68;
inline constexpr int kHome = -71;
inline constexpr int kUp = -72;
inline constexpr int kPgUp = -73;
inline constexpr int kLeft = -75;
inline constexpr int kRight = -77;
inline constexpr int kEnd = -79;
inline constexpr int kDown = -80;
inline constexpr int kPgDn = -81;
inline constexpr int kIns = -82;
inline constexpr int kDel = -83;
inline constexpr int kCtrlEnd = -117;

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
