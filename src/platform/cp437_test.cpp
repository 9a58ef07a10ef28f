#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace velnor::platform {
namespace {

TEST(Cp437Test, EveryPrintableByteMapsToAUniqueCharacterAndBack) {
  for (int b = 1; b <= 255; ++b) {
    char32_t u = Cp437ToUnicode(static_cast<unsigned char>(b));
    EXPECT_GE(u, 0x20u) << b;  // never a control code on the terminal
    EXPECT_EQ(UnicodeToCp437(u), b) << b;
  }
}

TEST(Cp437Test, TheProgramsOwnCharactersShowAsExpected) {
  EXPECT_EQ(Cp437ToUtf8("\xE0"), "\u03B1");  // the version's alpha
  EXPECT_EQ(Cp437ToUtf8("\xB1\xC4\xC7\xB6\xDB\xB0"), "\u2592\u2500\u255F\u2562\u2588\u2591");
  EXPECT_EQ(Cp437ToUtf8("\x1B[2J"), "\u2190[2J");  // an escape byte cannot drive the terminal
  EXPECT_EQ(Cp437ToUtf8("\xFF"), "\u00A0");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\0", 1)), " ");
}

TEST(Cp437Test, TypedCharactersOutsideTheCodePageAreRefused) {
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), -1);
  EXPECT_EQ(UnicodeToCp437(0), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta shares the sharp s
}

}  // namespace
}  // namespace velnor::platform
