#include "core/prefix_set.h"

#include <algorithm>

#include "core/text.h"

namespace velnor {

namespace {

/// Byte order, with `text` taken in capitals (the texts of the set already
/// are): true when `text` sorts before `entry`.
bool SortsBefore(std::string_view text, std::string_view entry) {
  const size_t n = std::min(text.size(), entry.size());
  for (size_t i = 0; i < n; ++i) {
    auto a = static_cast<unsigned char>(ToCapital(text[i]));
    auto b = static_cast<unsigned char>(entry[i]);
    if (a != b) return a < b;
  }
  return text.size() < entry.size();
}

}  // namespace

PrefixSet::PrefixSet(const std::vector<std::string>& texts) {
  std::vector<std::string> all;
  for (const std::string& t : texts)
    if (!t.empty()) all.push_back(InCapitals(t));
  std::sort(all.begin(), all.end());
  // Everything that sorts between a text and a longer one it begins also
  // begins with it, so comparing with the last text kept is enough.
  for (std::string& t : all)
    if (sorted_.empty() || !t.starts_with(sorted_.back())) sorted_.push_back(std::move(t));
  for (size_t i = 0; i < sorted_.size(); ++i) {
    Range& r = by_first_[static_cast<unsigned char>(sorted_[i].front())];
    if (r.begin == r.end) r.begin = static_cast<std::uint32_t>(i);
    r.end = static_cast<std::uint32_t>(i + 1);
  }
}

bool PrefixSet::BeginsWithOneOf(std::string_view text, Range r) const {
  if (r.end - r.begin == 1) return StartsWithInCapitals(text, sorted_[r.begin]);
  const auto first = sorted_.begin() + r.begin;
  auto after =
      std::upper_bound(first, sorted_.begin() + r.end, text,
                       [](std::string_view t, const std::string& e) { return SortsBefore(t, e); });
  if (after == first) return false;
  const std::string& candidate = *std::prev(after);
  return StartsWithInCapitals(text, candidate);
}

}  // namespace velnor
