/*
 * Checks that a window the kit refuses, whether too tall or too flat, still takes one CloseWindow
 * of its own and leaves the window opened earlier in place.
 */
#include "platform/fakes/recording_window_kit.h"

#include <gtest/gtest.h>

namespace velnor::platform {
namespace {

TEST(RecordingWindowKit, ARefusedWindowIsClosedByItsOwnClose) {
  RecordingWindowKit kit;
  ASSERT_EQ(kit.OpenWindow(2, 2, 5, 20, 9, kSingleFrame, kNoShadow, 20), 0);
  for (int height : {30, 1}) {
    EXPECT_NE(kit.OpenWindow(5, 5, height, 10, 9, kSingleFrame, kShadowRight, 20), 0) << height;
    kit.CloseWindow(20);
    ASSERT_EQ(kit.open.size(), 1u) << height;
    EXPECT_EQ(kit.open[0].top, 2);
  }
}

}  // namespace
}  // namespace velnor::platform
