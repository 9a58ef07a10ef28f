/*
 * Rewrites one line at a time, one function settling the blanks and the other the letter case;
 * each builds a new string and keeps nothing between calls.
 */
#include "engine/clean_up.h"

#include "core/text.h"

namespace velnor {

std::string ReSpaceLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 8);
  for (char c : line) {
    if (c == kBlank) {
      // Also drops the blank typed after a period, which already brought its own two: "a. b"
      // becomes "a.  b".
      if (!out.empty() && out.back() != kBlank) out.push_back(kBlank);
    } else if (c == '.') {
      out.append(".  ");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string ReCapitaliseLine(std::string_view line, const ReplyText& text) {
  std::string out;
  out.reserve(line.size());
  // The last non-blank character written so far, 0 while there is none.
  char32_t last_text = 0;
  bool seen_text = false;
  for (size_t i = 0; i < line.size();) {
    const auto [c, length] = text.At(line, i);
    i += length;
    bool after_blank = !out.empty() && out.back() == kBlank;
    bool lone_i = after_blank && (c == 'i' || c == 'I') && i < line.size() && line[i] == kBlank;
    // The range check comes before the cast, which would otherwise cut U+012E down to a period.
    // Blanks leave `last_text` alone, so the "y" in "Hi.  you" still follows the period.
    bool capital = !seen_text ||
                   (last_text < 0x80 && last_text != 0 &&
                    std::string_view(".?!:;*)").find(static_cast<char>(last_text)) !=
                        std::string_view::npos) ||
                   lone_i;
    char32_t written = capital ? text.Capital(c) : text.Small(c);
    text.Append(out, written);
    if (written != static_cast<unsigned char>(kBlank)) {
      last_text = written;
      seen_text = true;
    }
  }
  return out;
}

}  // namespace velnor
