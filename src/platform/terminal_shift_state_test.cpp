/*
 * Feeds made-up states to the two decoding functions and a pipe to the query, so the results do
 * not depend on the keys held during the run.
 */
#include "platform/terminal_shift_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace velnor::platform {
namespace {

TEST(ShiftBits, FromTheConsolesShiftStateByte) {
  struct Case {
    unsigned char state;
    int bits;
  } cases[] = {
      {0x00, 0},
      {0x01, kLeftShift},   // Shift, keymap without left and right
      {0x11, kLeftShift},   // ShiftL
      {0x21, kRightShift},  // ShiftR
      {0x31, kLeftShift | kRightShift},
      {0x04, kCtrl},
      {0x44, kCtrl},  // CtrlL
      {0x80, kCtrl},  // CtrlR alone
      {0x25, kCtrl | kRightShift},
      {0x08, 0},  // Alt counts for nothing
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftBitsFromConsole(c.state), c.bits) << int(c.state);
}

TEST(ShiftBits, FromAKeyArray) {
  unsigned char keys[96] = {};
  EXPECT_EQ(ShiftBitsFromKeyArray(keys, sizeof keys), 0);
  // Code 54 is bit 6 of byte 6, and code 97 below is bit 1 of byte 12.
  keys[54 / 8] |= 1 << (54 % 8);  // right Shift
  keys[97 / 8] |= 1 << (97 % 8);  // right Ctrl
  EXPECT_EQ(ShiftBitsFromKeyArray(keys, sizeof keys), kRightShift | kCtrl);
  keys[42 / 8] |= 1 << (42 % 8);  // left Shift
  EXPECT_EQ(ShiftBitsFromKeyArray(keys, sizeof keys), kRightShift | kCtrl | kLeftShift);
  // Six bytes cover codes 0 to 47: left Shift (42, in byte 5) is still seen, right Shift (54) and
  // right Ctrl (97) are not.
  EXPECT_EQ(ShiftBitsFromKeyArray(keys, 6), kLeftShift) << "keys past a short array count as up";
}

TEST(TerminalShiftState, NoTerminalMeansNoKeyHeld) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalShiftState shift(fds[0]);
  EXPECT_EQ(shift.Query(), 0);
  // The first query settles on no source, as a pipe is no terminal; this one takes the path of a
  // choice already made.
  EXPECT_EQ(shift.Query(), 0);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace velnor::platform
