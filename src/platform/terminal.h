#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace velnor::platform {

/// A device that mirrors the in-memory screen and delivers keys. The window kit
/// decides when to show; the terminal only shows.
class Terminal {
 public:
  virtual ~Terminal() = default;

  /// Makes the device show these cells and the cursor position.
  virtual void Present(const Screen& screen) = 0;
  /// Waits for a key: CP437 code 1..255, or minus the PC scan code.
  virtual int ReadKey(const Screen& screen) = 0;
  virtual bool KeyPressed() = 0;
  /// Takes the key waiting in the input when it is `key`; never waits, and
  /// any other key stays for the next key wait.
  virtual bool TakeKey(int key) = 0;
  virtual void DiscardTypeAhead() = 0;
  virtual void Beep() = 0;
  virtual bool HasColours() const = 0;
  /// Milliseconds of a monotonic clock, for pacing updates.
  virtual std::int64_t NowMs() = 0;
  virtual void Pause(int ms) = 0;
  /// Hands the device to an interactive child. A non-empty rectangle keeps
  /// the child's output inside its rows.
  virtual void Suspend(Rect scroll) = 0;
  virtual void Resume(const Screen& screen) = 0;
  /// Gives the device back for good; safe to call more than once.
  virtual void Shutdown() = 0;
  /// The device has gone away (hung up): every key wait is answered with
  /// Enter at once, and no answer from the user will come.
  virtual bool Gone() const { return false; }
};

}  // namespace velnor::platform
