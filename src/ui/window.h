#pragma once

#include "platform/window_kit.h"

namespace velnor {

/// Where a window stands, in screen rows and columns from 1.
struct WindowArea {
  int top = 1;
  int left = 1;
  int height = 3;
  int width = 3;
};

/// How a window looks, and the pace of its opening and closing animations.
struct WindowStyle {
  int colour = 7;
  int frame = platform::kSingleFrame;
  int shadow = platform::kShadowRight;
  int open_speed = 20;
  int close_speed = 40;
};

/// A framed window, open from its making until `Close` or its end, which put
/// back what lay under it. Windows stack, so those opened later close first,
/// as their scopes end; one handed on (moved) closes where it went. It is not
/// assigned over: the new window would already stand on the old one, which
/// cannot close without it (a slot that changes windows is an optional,
/// emptied before the next one opens). The end of the run closes what is
/// still open before it wipes the screen; a window found closed already
/// closes nothing.
class Window {
 public:
  Window(platform::WindowKit& kit, const WindowArea& area, const WindowStyle& style);
  Window(Window&& other) noexcept;
  Window& operator=(Window&&) = delete;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { Close(); }

  /// Closes it now, and any window still open above it.
  void Close();
  bool IsOpen() const { return kit_ != nullptr; }

 private:
  platform::WindowKit* kit_ = nullptr;
  /// The windows open with this one on top.
  int depth_ = 0;
  int close_speed_ = 0;
};

}  // namespace velnor
