#include "engine/uuencode.h"

#include <gtest/gtest.h>

#include <string>

namespace velnor {
namespace {

TEST(Uuencode, WellFormedLines) {
  const std::string full = "M" + std::string(60, '#');
  const std::pair<std::string, bool> cases[] = {
      {full, true},
      {full + "!", true},                  // a check character
      {full + "!!", false},                // longer than a line of 45 bytes
      {"M" + std::string(44, '^'), true},  // a full line with its blanks dropped
      {"&#TO##TO#", true},                 // 6 bytes in 8 characters
      {"$#TO##P``", true},                 // 4 bytes in 8 characters
      {"$#TO##P", true},                   // the 6 that hold them
      {"$#TO##", false},
      {"##TO#", true},
      {"#TO", false},
      {"-- #TO", false},
      {"`", true},
      {" ` ", true},
      {"``", true},
      {"", false},
      {"   ", false},
      {"M" + std::string(59, '#') + "a", false},     // small letters are no code
      {"M" + std::string(59, '#') + "\xFF", false},  // nor are hard blanks
      {"Dear #OFROM, see you.", false},
      {"#INCLUDE SIG.TXT", false},
  };
  for (const auto& [line, data] : cases) EXPECT_EQ(IsUuencodedLine(line), data) << line;
}

}  // namespace
}  // namespace velnor
