#pragma once

#include <optional>

namespace velnor {

/// The menus' cursor keys: Up or Left (scan codes 72 and 75, so also "H" and
/// "K") select the item before, Down or Right (80 and 77, "P" and "M") the
/// one after, both wrapping round the `count` items. `k` is a character or
/// the scan code of an extended key. Nothing for any other key.
inline std::optional<int> MovedSelection(int k, int selected, int count) {
  if (k == 72 || k == 75) return selected == 1 ? count : selected - 1;
  if (k == 80 || k == 77) return selected == count ? 1 : selected + 1;
  return std::nullopt;
}

}  // namespace velnor
