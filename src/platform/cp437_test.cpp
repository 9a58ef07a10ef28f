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

TEST(Cp437Test, SampleOfTheCodePageChart) {
  // A wrong entry elsewhere would still be unique, so the round trip cannot
  // catch it; these are read off the chart.
  struct Case {
    unsigned char byte;
    char32_t shown;
  } cases[] = {
      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x0F, U'\u263C'}, {0x10, U'\u25BA'},
      {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x1E, U'\u25B2'},
      {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xA9, U'\u2310'},
      {0xB0, U'\u2591'}, {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xB4, U'\u2524'}, {0xBA, U'\u2551'},
      {0xBB, U'\u2557'}, {0xBC, U'\u255D'}, {0xC0, U'\u2514'}, {0xC8, U'\u255A'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xCE, U'\u256C'}, {0xD9, U'\u2518'}, {0xDA, U'\u250C'}, {0xDC, U'\u2584'},
      {0xDD, U'\u258C'}, {0xDE, U'\u2590'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
      {0xEE, U'\u03B5'}, {0xF0, U'\u2261'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.shown) << std::hex << int(c.byte);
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
