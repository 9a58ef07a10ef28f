#include "engine/reject.h"

#include "core/text.h"

namespace velnor {

namespace {

bool HasMarkRun(std::string_view word, int phazer) {
  if (word.empty()) return false;
  // A run of no marks is found in any word, so a non-positive level rejects
  // every line that has a first word at all.
  if (phazer <= 0) return true;
  int run = 0;
  for (char c : word) {
    run = c == '>' ? run + 1 : 0;
    if (run >= phazer) return true;
  }
  return false;
}

}  // namespace

bool KeepLine(std::string_view line, const RejectList& rejects, int phazer) {
  std::string_view t = TrimView(line);
  if (t.empty()) return true;
  size_t blank = t.find(kBlank);
  std::string_view first =
      blank == std::string_view::npos ? std::string_view() : t.substr(0, blank + 1);
  if (HasMarkRun(first, phazer)) return false;
  // Any pattern rejects, so which one matches does not matter.
  return !rejects.Matches(t);
}

}  // namespace velnor
