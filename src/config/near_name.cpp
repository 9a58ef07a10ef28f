#include "config/near_name.h"

#include <algorithm>

#include "core/text.h"

namespace velnor {

namespace {

constexpr size_t kNear = 2;

/// The edit distance of the two texts in capitals, or kNear + 1 once it is
/// beyond kNear; only a band around the diagonal is worked out.
size_t Distance(std::string_view a, std::string_view b) {
  const size_t far = kNear + 1;
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > kNear) return far;
  std::vector<size_t> row(b.size() + 1), next(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    size_t best = next[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = ToCapital(a[i - 1]) == ToCapital(b[j - 1]) ? 0 : 1;
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + change});
      best = std::min(best, next[j]);
    }
    if (best > kNear) return far;
    std::swap(row, next);
  }
  return std::min(row[b.size()], far);
}

}  // namespace

std::optional<std::string> NearName(std::string_view name,
                                    const std::vector<std::string>& entries) {
  std::optional<std::string> nearest;
  size_t nearest_distance = kNear + 1;
  for (const std::string& entry : entries) {
    const size_t d = Distance(name, entry);
    if (d == 0) return std::nullopt;
    if (d < nearest_distance) {
      nearest = entry;
      nearest_distance = d;
    }
  }
  return nearest;
}

}  // namespace velnor
