#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace velnor::platform {
namespace {

TEST(NcursesTerminalTest, PcAttributesBecomeTerminalStyles) {
  struct Case {
    unsigned char attr;
    int colours;
    TerminalStyle style;
  } cases[] = {
      // 16 colours: bright foregrounds, and blink as a bright background.
      {0x0E, 256, {3 + 8, 0}},  // yellow on black
      {0x09, 16, {4 + 8, 0}},   // light blue
      {0x08, 16, {0 + 8, 0}},   // dark grey (the backdrop)
      {0x1F, 16, {7 + 8, 4}},   // white on blue
      {0xC7, 16, {7, 1 + 8}},   // blinking red background
      {0x06, 16, {3, 0}},       // brown
      // 8 colours: brightness as bold, blink as blink.
      {0x0E, 8, {3, 0, true}},
      {0xC7, 8, {7, 1, false, true}},
      // Without colours: the monochrome looks.
      {0x02, 0, {7, 0}},
      {0x0A, 0, {7, 0, true}},
      {0x70, 0, {7, 0, false, false, true}},
      {0x01, 0, {7, 0, false, false, false, true}},
      {0x00, 0, {7, 0, false, false, false, false, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleFor(c.attr, c.colours), c.style)
        << "attr " << int(c.attr) << " colours " << c.colours;
}

TEST(NcursesTerminalTest, KeysBecomePcCodes) {
  constexpr int kCtrlEnd = 600;
  struct Case {
    int code;
    bool function;
    int key;
  } cases[] = {
      {KEY_F(1), true, -59}, {KEY_F(2), true, -60},    {KEY_F(10), true, -68},
      {KEY_HOME, true, -71}, {KEY_UP, true, -72},      {KEY_PPAGE, true, -73},
      {KEY_LEFT, true, -75}, {KEY_RIGHT, true, -77},   {KEY_END, true, -79},
      {KEY_DOWN, true, -80}, {KEY_NPAGE, true, -81},   {KEY_IC, true, -82},
      {KEY_DC, true, -83},   {KEY_BTAB, true, -15},    {kCtrlEnd, true, -117},
      {KEY_ENTER, true, 13}, {KEY_BACKSPACE, true, 8}, {KEY_MOUSE, true, 0},
      {'\r', false, 13},     {'\n', false, 13},        {127, false, 8},
      {27, false, 27},       {'j', false, 'j'},        {0x03B1, false, 0xE0},
      {0x00E9, false, 0x82}, {0x20AC, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKey(c.code, c.function, kCtrlEnd), c.key) << c.code;
}

}  // namespace
}  // namespace velnor::platform
