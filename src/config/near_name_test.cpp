#include "config/near_name.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

TEST(NearName, ALetterOrTwoApartWithoutRegardToCase) {
  const std::vector<std::string> entries = {"FRENCH.LNG", "TAGLINES", "Taglines.old", "ps.txt"};
  const struct {
    const char* name;
    const char* near;  ///< empty: none
  } cases[] = {
      {"TAGLINE", "TAGLINES"},    // a letter less
      {"tagliness", "TAGLINES"},  // a letter more, in small letters
      {"TAGLUNES", "TAGLINES"},   // a letter other
      {"TAGLINES.OL", "Taglines.old"},
      {"FRENCH", ""},  // four letters off
      {"FRENCH.LN", "FRENCH.LNG"},
      {"PS.TXY", "ps.txt"},
      {"TAGLINES", ""},  // the same name: no other was meant
      {"", ""},
  };
  for (const auto& c : cases) {
    std::optional<std::string> near = NearName(c.name, entries);
    EXPECT_EQ(near.value_or(""), c.near) << c.name;
  }
  EXPECT_EQ(NearName("TAGLINE", {"TAGLINEX", "TAGLINES"}), "TAGLINEX");  // the first of the nearest
  EXPECT_EQ(NearName("TAGLINE", {"TAGLINXX", "TAGLINES"}), "TAGLINES");  // the nearest first
}

}  // namespace
}  // namespace velnor
