/*
 * Splits a line into quote prefix, indentation and text, and measures how deep a prefix is. A ">"
 * counts only within the look level, and that window moves along with each mark passed, so "AB>
 * CD> Hi" is followed mark by mark and yields "CD>> " and "Hi".
 */
#include "engine/quote_prefix.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace velnor {

namespace {

constexpr char kHardBlank = static_cast<char>(255);

/// A plain loop: the look level is a few characters, shorter than a library
/// search is worth calling for on every line.
bool MarkWithin(std::string_view s, int look_level) {
  const size_t n = std::min(s.size(), static_cast<size_t>(look_level));
  for (size_t i = 0; i < n; ++i)
    if (s[i] == '>') return true;
  return false;
}

int LeadingBlanks(std::string_view s) {
  return static_cast<int>(s.size() - TrimLeftView(s).size());
}

}  // namespace

// Without a mark, `prefix` keeps what the caller put there. The result points into `line` and
// holds only while `line` is unchanged.
std::string_view AnalyseQuotePrefix(std::string& line, int look_level, std::string& prefix,
                                    int& indent, bool hard_blank) {
  // A negative level would turn into a huge count in the cast of MarkWithin.
  if (look_level < 0) look_level = 0;
  if (hard_blank && std::memchr(line.data(), kHardBlank, line.size()))
    std::replace(line.begin(), line.end(), kHardBlank, kBlank);
  if (const size_t kept = TrimRightView(line).size(); kept < line.size()) line.resize(kept);
  std::string_view work = line;
  if (!MarkWithin(work, look_level)) {
    indent = LeadingBlanks(work);
    return TrimView(work);
  }

  work = TrimLeftView(work);
  std::string_view initials = "**";
  int count = 0;
  while (MarkWithin(work, look_level)) {
    work = TrimLeftView(work);
    if (work.front() == '>') {
      ++count;
      work.remove_prefix(1);
    } else {
      size_t mark = work.find('>');
      initials = TrimView(work.substr(0, mark));
      // The mark stays in front, so the next round counts it.
      work.remove_prefix(mark);
    }
  }
  // Written in place: the prefix is made anew for every quoted line.
  prefix.resize(initials.size() + static_cast<size_t>(count) + 1);
  char* at = prefix.data();
  if (!initials.empty()) std::memcpy(at, initials.data(), initials.size());
  std::memset(at + initials.size(), '>', static_cast<size_t>(count));
  prefix.back() = kBlank;
  indent = LeadingBlanks(work);
  if (indent == 0) indent = 1;
  return TrimView(work);
}

// Relies on the marks standing last: "CD>> " gives 2, bare initials 0.
int QuoteDepth(std::string_view prefix) {
  size_t mark = prefix.find('>');
  if (mark == std::string_view::npos) return 0;
  return static_cast<int>(TrimRightView(prefix.substr(mark)).size());
}

}  // namespace velnor
