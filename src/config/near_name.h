#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

/// The entry that `name` was most likely meant to be: one that differs from
/// it, without regard to case, in a letter or two (a letter more, less or
/// other), the fewest first, then the first in the given order. Nothing when
/// no entry is that near, or one is `name` itself.
std::optional<std::string> NearName(std::string_view name, const std::vector<std::string>& entries);

}  // namespace velnor
