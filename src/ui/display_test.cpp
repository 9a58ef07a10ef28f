/*
 * Feeds adapter codes to `DetectDisplay` through a recording kit and checks both results. The low
 * byte selects the class and the top bit of the high byte means monochrome: 0x1006 gives colour
 * and class 9, 0x9006 monochrome and class 10.
 */
#include "ui/display.h"

#include <gtest/gtest.h>

#include "platform/fakes/recording_window_kit.h"

namespace velnor {
namespace {

TEST(DisplayTest, AdapterCodesGiveColourAndDisplayClass) {
  struct Case {
    int code;
    bool colour;
    int display_class;
  } cases[] = {
      {0x8001, false, 0},                       // MDA
      {0x0102, true, 2},                        // CGA
      {0x0405, false, 3},                       // Hercules: monochrome without the flag
      {0x0003, false, 3}, {0x9006, false, 10},  // EGA on a monochrome screen
      {0x1006, true, 9},                        // EGA on a colour screen
      {0x0007, true, 13}, {0x1008, true, 13},  {0x8008, false, 13}, {0x0009, true, 13},
      {0x0000, true, 0},  {0x000A, true, 0},   {0x80FF, false, 0},
  };
  for (const Case& c : cases) {
    platform::RecordingWindowKit kit;
    kit.adapter = c.code;
    // Both start with wrong values, so a result that was never written fails the check.
    bool colour = !c.colour;
    int display_class = -1;
    DetectDisplay(kit, colour, display_class);
    EXPECT_EQ(colour, c.colour) << std::hex << c.code;
    EXPECT_EQ(display_class, c.display_class) << std::hex << c.code;
  }
}

}  // namespace
}  // namespace velnor
