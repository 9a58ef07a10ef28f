#include "ui/window.h"

#include <utility>

namespace velnor {

Window::Window(platform::WindowKit& kit, const WindowArea& area, const WindowStyle& style)
    : kit_(&kit), close_speed_(style.close_speed) {
  // A window that does not fit is not drawn, but still takes its place.
  kit.OpenWindow(area.top, area.left, area.height, area.width, style.colour, style.frame,
                 style.shadow, style.open_speed);
  depth_ = kit.OpenWindowCount();
}

Window::Window(Window&& other) noexcept
    : kit_(std::exchange(other.kit_, nullptr)),
      depth_(other.depth_),
      close_speed_(other.close_speed_) {}

void Window::Close() {
  platform::WindowKit* kit = std::exchange(kit_, nullptr);
  if (!kit) return;
  while (kit->OpenWindowCount() >= depth_) kit->CloseWindow(close_speed_);
}

}  // namespace velnor
