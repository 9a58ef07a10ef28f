/*
 * Evens out the spacing or the letter case of one line, building a new string from left to right
 * with nothing carried over to the next line.
 */
#include "engine/clean_up.h"

#include "core/text.h"

namespace velnor {

std::string ReSpaceLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 8);
  for (char c : line) {
    if (c == kBlank) {
      if (!out.empty() && out.back() != kBlank) out.push_back(kBlank);
    } else if (c == '.') {
      // Blanks that follow the period in the input are then dropped, since the output already ends
      // in one.
      out.append(".  ");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string ReCapitaliseLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  // The last non-blank character written so far, 0 while there is none.
  char last_text = 0;
  bool seen_text = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    char next = i + 1 < line.size() ? line[i + 1] : 0;
    bool after_blank = !out.empty() && out.back() == kBlank;
    bool lone_i = after_blank && (c == 'i' || c == 'I') && i + 1 < line.size() && next == kBlank;
    // The start needs its own test, as the 0 in last_text matches none of the marks.
    bool capital = !seen_text ||
                   std::string_view(".?!:;*)").find(last_text) != std::string_view::npos || lone_i;
    char written = capital ? ToCapital(c) : ToSmall(c);
    out.push_back(written);
    if (written != kBlank) {
      last_text = written;
      seen_text = true;
    }
  }
  return out;
}

}  // namespace velnor
