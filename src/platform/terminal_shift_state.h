#pragma once

#include <cstddef>
#include <memory>

#include "platform/keyboard.h"

namespace velnor::platform {

/// The shift state from the first source that answers: the Linux console, the
/// kernel's keyboard devices, then X11 (libX11 loaded only when present and
/// DISPLAY is set). The source is chosen on the first query; later queries ask
/// it alone. Without a terminal (on `tty` or standard output) no key counts as
/// held.
class TerminalShiftState final : public ShiftState {
 public:
  /// `tty` is the descriptor of the user's terminal.
  explicit TerminalShiftState(int tty = 0);
  ~TerminalShiftState() override;
  TerminalShiftState(const TerminalShiftState&) = delete;
  TerminalShiftState& operator=(const TerminalShiftState&) = delete;

  int Query() override;

 private:
  struct Sources;
  std::unique_ptr<Sources> sources_;
};

/// The console's shift-state byte (the kernel's KG_* bit numbers) as ShiftBits.
/// A keymap that does not tell the two Shift keys apart reports plain Shift,
/// which counts as the left one: right Shift restarts a run, and holding Shift
/// for manual choices must not do that.
int ShiftBitsFromConsole(unsigned char state);
/// A key bit array indexed by key code (kernel input devices) as ShiftBits.
int ShiftBitsFromKeyArray(const unsigned char* bits, std::size_t size);

}  // namespace velnor::platform
