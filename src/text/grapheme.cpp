/*
 * Finds where a cluster ends, trying an ASCII shortcut before the full stepper.
 */
#include "text/grapheme.h"

#include "text/cluster_scan.h"

namespace velnor::text {

std::string_view UnicodeVersion() {
  return utf8proc_unicode_version();
}

std::size_t ClusterEnd(std::string_view text, std::size_t start) {
  // A cluster ends after `start`, so 0 can only mean no answer.
  if (std::size_t end = detail::AsciiClusterEnd(text, start)) return end;
  return detail::ClusterStepper(text, start).Next().end;
}

}  // namespace velnor::text
