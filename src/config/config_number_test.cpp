/*
 * Runs a table of texts through ReadConfigNumber and compares the resulting value alone; the flags
 * number, whole and clamped are not looked at.
 */
#include "config/config_number.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

TEST(ReadConfigNumber, ReadsSignDigitsAndFractionRoundingHalvesToEven) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"72", 72},
      {"72.5", 72},
      {"73.5", 74},
      {"72.51", 73},
      {"72.4999", 72},
      {"-2.5", -2},
      {"-3.5", -4},
      {"0.5", 0},
      {".5", 0},
      {"1.5", 2},
      {"5.", 5},
      {"+7", 7},
      {"-5", -5},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"1E3", 1},
      {"0x10", 0},
      {"\t60", 0},
      {"32767", 32767},
      {"32767.5", 32767},
      {"99999", 32767},
      {"-32768", -32768},
      {"-99999999999999999999", -32768},
      {"123456789012345678901234567890", 32767},
  };
  // Streaming the text names the failing row, and EXPECT_EQ lets the rows after it run as well.
  for (const auto& c : cases) EXPECT_EQ(ReadConfigNumber(c.text).value, c.expected) << c.text;
}

}  // namespace
}  // namespace velnor
