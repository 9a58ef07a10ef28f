/*
 * Runs both line rewriters over tables of input and expected output, printing the input in
 * brackets on a failure so that blanks at its ends show.
 */
#include "engine/clean_up.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

TEST(ReSpaceLine, CollapsesBlanksAndSpacesPeriods) {
  // Periods are not grouped: each of the three in "Wait..." gets its own two blanks.
  const std::pair<std::string, std::string> cases[] = {
      {"The   quick  brown fox.  It", "The quick brown fox.  It"},
      {"   lead and trail   ", "lead and trail "},
      {"AB>    text", "AB> text"},
      {"Wait...", "Wait.  .  .  "},
      {"end.", "end.  "},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ReSpaceLine(in), out) << "[" << in << "]";
}

TEST(ReCapitaliseLine, CapitalisesSentenceStartsAndTheLoneI) {
  // The "g" of "e.g." directly follows a period and becomes a capital; the "i" ending "you and i"
  // stays small for want of a blank after it.
  const std::pair<std::string, std::string> cases[] = {
      {"WELL, I THINK SO. WHAT ABOUT YOU?", "Well, I think so. What about you?"},
      {"see: the list (as said) works", "See: The list (as said) Works"},
      {"i'm here", "I'm here"},
      {"and i'm here", "And i'm here"},
      {"you and i", "You and i"},
      {"e.g. this", "E.G. This"},
      {"   indented start", "   Indented start"},
      {"STARS *bold* AND i THINK", "Stars *Bold* And I think"},
      {"caf\x82 \x80", "Caf\x82 \x80"},  // code page 437 letters stay as they are
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ReCapitaliseLine(in), out) << "[" << in << "]";
}

}  // namespace
}  // namespace velnor
