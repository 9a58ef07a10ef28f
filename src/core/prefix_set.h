#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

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
  bool BeginsWithOne(std::string_view text) const;

 private:
  /// In capitals and sorted, and none begins with another: a longer text
  /// adds nothing once a prefix of it is there. So at most one of them
  /// begins a line, the greatest that sorts at or before it.
  std::vector<std::string> sorted_;
  /// The first bytes of the texts: most lines begin with none of them.
  std::bitset<256> firsts_;
};

}  // namespace velnor
