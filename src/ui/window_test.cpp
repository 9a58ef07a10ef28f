#include "ui/window.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "ui/dialogs.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::Cells;

struct WindowTest : ::testing::Test {
  WindowTest() { DrawTitleScreen(*f.ctx); }
  Window At(int top) { return Window(*f.kit, {top, 10, 4, 20}, {0x1F}); }
  const Cells& Screen() const { return f.kit->screen().cells(); }
  int Open() const { return f.kit->screen().OpenWindows(); }
  ScreenFixture f;
};

TEST_F(WindowTest, DrawsWithItsStyleAndPutsBackWhatLayUnderItAtItsEnd) {
  const Cells title = Screen();
  {
    Window w(*f.kit, {5, 10, 4, 20}, {0x1F, platform::kDoubleFrame, platform::kNoShadow});
    EXPECT_EQ(f.At(5, 10), (platform::Cell{0xC9, 0x1F}));  // double frame
    EXPECT_EQ(f.At(6, 30).ch, 0xB1);                       // no shadow
    EXPECT_TRUE(w.IsOpen());
  }
  EXPECT_EQ(Screen(), title);
  EXPECT_EQ(Open(), 0);
}

TEST_F(WindowTest, ClosesOnceAndLaterOnesFirst) {
  const Cells title = Screen();
  Window lower = At(5);
  const Cells with_lower = Screen();
  {
    Window upper = At(7);
    upper.Close();
    EXPECT_FALSE(upper.IsOpen());
    EXPECT_EQ(Screen(), with_lower);
    upper.Close();  // again: the lower one stays
    EXPECT_EQ(Open(), 1);
  }
  EXPECT_EQ(Open(), 1);
  // Closing a window closes those still open above it.
  Window upper = At(7);
  lower.Close();
  EXPECT_EQ(Screen(), title);
  upper.Close();
  EXPECT_EQ(Open(), 0);
}

TEST_F(WindowTest, AMovedWindowClosesWhereItWasMovedTo) {
  const Cells title = Screen();
  std::optional<Window> held;
  {
    Window w = At(5);
    held.emplace(std::move(w));
    EXPECT_FALSE(w.IsOpen());  // NOLINT(bugprone-use-after-move): moved from on purpose
  }
  EXPECT_EQ(Open(), 1);
  // A new one in the slot: the old one closes before it opens.
  held.emplace(*f.kit, WindowArea{7, 10, 4, 20}, WindowStyle{0x1F});
  EXPECT_EQ(Open(), 1);
  held.reset();
  EXPECT_EQ(Screen(), title);
}

TEST_F(WindowTest, OneTheEndOfTheRunClosedClosesNothingMore) {
  Window lower = At(5);
  Window upper = At(7);
  // As the end of the run closes what is open, then clears the screen.
  while (Open() > 0) f.kit->CloseWindow(40);
  f.kit->ClearScreen();
  const Cells cleared = Screen();
  upper.Close();
  lower.Close();
  EXPECT_EQ(Screen(), cleared);
}

}  // namespace
}  // namespace velnor
