#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace velnor {

/// Texts that a line may begin with, compared in capitals. Built once and
/// asked for every line: a question costs about the length of the prefix it
/// compares times the logarithm of the number of texts, so a list of tens of
/// thousands costs little more per line than a list of ten.
class PrefixSet {
 public:
  PrefixSet() = default;
  /// Empty texts are left out: they begin nothing.
  explicit PrefixSet(const std::vector<std::string>& texts);

  /// Whether `text` begins with one of the texts.
  bool BeginsWithOne(std::string_view text) const {
    if (text.empty()) return false;
    const Range r = by_first_[static_cast<unsigned char>(ToCapital(text.front()))];
    return r.begin != r.end && BeginsWithOneOf(text, r);
  }

 private:
  /// Indices into `sorted_`, from `begin` to before `end`.
  struct Range {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  /// `BeginsWithOne` among the texts of the range, those of its first byte.
  bool BeginsWithOneOf(std::string_view text, Range r) const;

  /// In capitals and sorted, and none begins with another: a longer text
  /// adds nothing once a prefix of it is there. So at most one of them
  /// begins a line, the greatest that sorts at or before it.
  std::vector<std::string> sorted_;
  /// The texts of `sorted_` that begin with each byte, which lie side by
  /// side: most lines begin with none of them, and a line is compared only
  /// with those of its first byte, as a rule one.
  std::array<Range, 256> by_first_{};
};

}  // namespace velnor
