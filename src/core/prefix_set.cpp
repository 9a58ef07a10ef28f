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
  for (const std::string& t : sorted_) firsts_.set(static_cast<unsigned char>(t.front()));
}

bool PrefixSet::BeginsWithOne(std::string_view text) const {
  if (text.empty() || !firsts_.test(static_cast<unsigned char>(ToCapital(text.front()))))
    return false;
  auto after =
      std::upper_bound(sorted_.begin(), sorted_.end(), text,
                       [](std::string_view t, const std::string& e) { return SortsBefore(t, e); });
  if (after == sorted_.begin()) return false;
  const std::string& candidate = *std::prev(after);
  return StartsWithInCapitals(text, candidate);
}

}  // namespace velnor
