#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "templates/file_text.h"
#include "templates/template_processor.h"

namespace velnor {

/// A tagline file open for reading (its number) and its length in bytes. It
/// is read from random byte positions, never held whole: a file of many short
/// lines would take many times its size.
struct TaglineFile {
  int number = 0;
  std::int64_t length = 0;
  /// Brings its lines into the reply's set; none: they are taken as they are.
  const FileText* text = nullptr;
};

/// Ten candidates: the full texts (name codes replaced) and the menu texts.
/// Entry 0 is unused.
struct TaglineCandidates {
  std::array<std::string, 11> full;
  std::array<std::string, 11> shown;
  /// The line as the file has it, where a character of it became "?".
  std::array<std::string, 11> unwritable;
};

/// Handles a "#TAGLINE" line: the user picks one of ten random taglines of the
/// named (or default) file, and it is written marked with `TagId`.
void TaglineDirective(TemplateProcessor& tp, const std::string& line);

/// Draws ten candidates at random byte positions: each is the line after the
/// one the position falls into. A draw that would come to the end of the file
/// again after going back to its start takes the next line after its
/// position that is not empty. False when the file has no line that can be
/// drawn.
bool PickRandomTaglines(TemplateProcessor& tp, const TaglineFile& file, TaglineCandidates& out);

/// Replaces the name codes @F, @L and @TO with parts of the addressee's name.
std::string ExpandNameCodes(TemplateProcessor& tp, const std::string& text);

}  // namespace velnor
